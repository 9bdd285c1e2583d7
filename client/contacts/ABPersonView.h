#pragma once

#include "interchange/ABPerson.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The card of one address-book person: picture, names, birthday, note and
// the phones, addresses, e-mail addresses and websites, shown read-only and
// edited in place while editing is on. person() gives the person shown with
// the edits applied; whatever the view does not show (messaging accounts,
// labels, the client's own properties) passes through unchanged, so a
// person that was not edited comes back equal to the one handed in. Rows
// added while editing and left empty are not part of the person. Every text
// is plain text.
class ABPersonView : public QWidget
{
    Q_OBJECT

public:
    explicit ABPersonView(QWidget *parent = nullptr);
    ~ABPersonView() override;

    // The kinds of detail the card lists, in its order.
    enum SectionKind { Phones, Addresses, Emails, Urls, SectionCount };

    // The person shown (none: an empty card). Setting drops any edit.
    void setPerson(const std::optional<ABPerson> &person);
    std::optional<ABPerson> person() const;

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);

    // The picture data of the person (none: the default picture).
    void setImageData(const QByteArray &imageData);

    // Renders the labels in the current language.
    void retranslate();

    // The card's first field, the first name.
    QLineEdit *firstField() const { return m_firstName; }

    // The birthday field.
    QDateEdit *birthdayField() const { return m_birthday; }

    // While editing, puts the caret where a detail needs mending and
    // answers that field (null when not editing): the first row of the kind
    // whose label is the given one or, when firstStandsIn, the first row of
    // any label when none has it; without such a row, a new one with that
    // label. In an address, addressField (0 street, 1 city, 2 state, 3
    // postal code, 4 country), or with -1 the first of street, city, state
    // and postal code left empty.
    QLineEdit *focusDetail(SectionKind kind, const QString &label, bool firstStandsIn, int addressField);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Row;
    struct Section;

    void rebuild();
    void addRow(SectionKind kind, const QString &label, const QStringList &values, int sourceIndex);
    void removeRow(Row *row);
    static void nameAddressFields(Row &row);
    void applyEditingState();
    void updateTabOrder();
    static int fieldCount(SectionKind kind);

    std::optional<ABPerson> m_person;
    bool m_editing = false;
    QLabel *m_picture = nullptr;
    QFormLayout *m_nameForm = nullptr;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_lastName = nullptr;
    QLineEdit *m_maidenName = nullptr;
    QLineEdit *m_organization = nullptr;
    QDateEdit *m_birthday = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLabel *m_noteLabel = nullptr;
    QVBoxLayout *m_sectionsLayout = nullptr;
    std::vector<std::unique_ptr<Section>> m_sections;
};
