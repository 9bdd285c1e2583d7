#pragma once

#include <QWidget>

class ABPerson;
class QByteArray;

// One contact card as a person reads it: the picture, the name (or the
// company) with the company beneath, then each phone, e-mail and address
// under its label, the date of birth and the note. Everything is plain text
// that can be selected and copied. The preview panel shows a box's patient
// this way.
class ContactCardView : public QWidget
{
public:
    explicit ContactCardView(const ABPerson &person, QWidget *parent = nullptr);

    // The first card of vCard data; none when the data hold no readable card.
    static ContactCardView *fromVCard(const QByteArray &data, QWidget *parent = nullptr);
};
