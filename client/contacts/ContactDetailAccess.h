#pragma once

#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include <optional>

class CorvanContact;

// The five contact kinds as the contact screens name them, numbered as the
// database's contact type codes and the contact row service's kind numbers
// (KRContactManager, which does the queries and writes of every kind).
enum class ContactKind {
    None = 0,
    Person = 1,
    Location = 2,
    InsuranceCompany = 3,
    Supplier = 4,
    Referrer = 5
};

// The kind of a contact record; None for no record.
ContactKind contactKindOf(const CorvanContact *contact);
// The row ID of a contact of the five kinds; none for no record or one not
// yet stored.
std::optional<qint32> contactRowIDOf(const CorvanContact *contact);
// A contact's name by its field ("nameLast", "nameFirst", "nameCompany"), as
// the lists sort by it; nothing for another field or a name not set.
QVariant contactNameForKey(const CorvanContact &contact, QStringView key);
