#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class ContactPickerButton;
class DatePickerButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StaffPickerButton;

// The panel that creates a patient: names, date of birth, doctor, referrer,
// mailing-list consent and up to three phone numbers (mobile, home, work).
//
// Accepting checks the rights and the record, counts the stored contacts of
// all five kinds whose names resemble the new person and, when there are
// any, asks (the duplicates confirmation panel) whether to store the new
// person or to keep a listed one, all before anything is written, so no
// transaction waits on a person. Then the person (unless one is kept) and
// the phones are written in one transaction: a kept person gets the typed
// phones. Any failure undoes all of it, says so and leaves the panel open
// with everything as typed.
//
// Callers take the shared panel, reset it and run it as a sheet; with code 1
// they read newPerson inside the completion block (every close ends with
// resetPanel).
class NewPersonPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY canAcceptChanged)

public:
    explicit NewPersonPanelController(QObject *parent = nullptr);
    ~NewPersonPanelController() override;

    void setUp() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The person being entered: names as typed here, the other values taken
    // from the panel's controls when accepting.
    const CorvanPerson &person() const { return m_person; }
    void setNameFirst(const QString &name);
    void setNameLast(const QString &name);

    std::optional<QDate> dateOfBirth() const;
    void setDateOfBirth(const std::optional<QDate> &date);
    // The doctor and referrer chosen (row IDs); none for none.
    std::optional<qint64> doctorID() const;
    void setDoctorID(std::optional<qint64> rowID);
    std::optional<qint64> referrerID() const;
    void setReferrerID(std::optional<qint64> rowID);
    const QString &mobilePhoneString() const { return m_mobilePhoneString; }
    void setMobilePhoneString(const QString &number);
    const QString &homePhoneString() const { return m_homePhoneString; }
    void setHomePhoneString(const QString &number);
    const QString &workPhoneString() const { return m_workPhoneString; }
    void setWorkPhoneString(const QString &number);
    bool acceptsMailingList() const { return m_acceptsMailingList; }
    void setAcceptsMailingList(bool accepts);

    // Both names present and not blank (spaces and tabs trimmed).
    bool canAccept() const override;
    // The missing-data colour while the name is missing or blank; invalid
    // (the window's own) otherwise.
    QColor nameFirstLabelColor() const;
    QColor nameLastLabelColor() const;

    // The stored person the panel ended with (inserted or kept); none until
    // an accept succeeded.
    const std::optional<CorvanPerson> &insertedPerson() const { return m_insertedPerson; }
    // insertedPerson when it has a row ID.
    std::optional<CorvanPerson> newPerson() const;

    // Adding a person from a list or a sheet: the shared panel as a sheet on
    // window(), then, once it has gone, the new person's card to edit; when
    // the card has gone (whatever it ended with) `created` gets the person,
    // and an office that bills US insurance sets up the new person's
    // insurance next. Each sheet waits for the one before it to go; nothing
    // more happens once `context` is gone.
    static void runNewPersonSheets(QObject *context, std::function<QWidget *()> window,
                                   std::function<void(const CorvanPerson &)> created);

    // The accept action (see the class comment): true when the panel closed
    // with 1.
    bool createPerson();

    QLineEdit *nameFirstField() const { return m_nameFirstField; }
    QLineEdit *nameLastField() const { return m_nameLastField; }
    QLabel *nameFirstLabel() const { return m_nameFirstLabel; }
    QLabel *nameLastLabel() const { return m_nameLastLabel; }
    DatePickerButton *datePickerButton() const { return m_datePickerButton; }
    // The typed date of birth beside the button.
    QLineEdit *dateOfBirthField() const { return m_dateOfBirthField; }
    // The doctor opens the program's staff picker (active doctors, "none"
    // and cancel); the referrer opens the contact picker of referrers.
    StaffPickerButton *personDoctorPickerButton() const { return m_doctorButton; }
    ContactPickerButton *personReferrerPickerButton() const { return m_referrerButton; }

signals:
    void fieldsChanged();

protected:
    void loadWindow() override;

private:
    void retranslate();
    void updateInterface();
    // The date format of the field, and the date a typed text gives (the
    // field's format, the language's short one, or ISO); none otherwise.
    QString dateFormat() const;
    std::optional<QDate> typedDate(const QString &text) const;
    void failCreation();
    void setPhoneField(QLineEdit *field, QString &stored, const QString &number);

    CorvanPerson m_person;
    std::optional<CorvanPerson> m_insertedPerson;
    QString m_mobilePhoneString;
    QString m_homePhoneString;
    QString m_workPhoneString;
    bool m_acceptsMailingList = false;

    QLabel *m_titleLabel = nullptr;
    QLabel *m_nameFirstLabel = nullptr;
    QLabel *m_nameLastLabel = nullptr;
    QLabel *m_dateOfBirthLabel = nullptr;
    QLabel *m_doctorLabel = nullptr;
    QLabel *m_referrerLabel = nullptr;
    QLabel *m_mobileLabel = nullptr;
    QLabel *m_homeLabel = nullptr;
    QLabel *m_workLabel = nullptr;
    QLineEdit *m_nameFirstField = nullptr;
    QLineEdit *m_nameLastField = nullptr;
    QLineEdit *m_mobileField = nullptr;
    QLineEdit *m_homeField = nullptr;
    QLineEdit *m_workField = nullptr;
    DatePickerButton *m_datePickerButton = nullptr;
    QLineEdit *m_dateOfBirthField = nullptr;
    StaffPickerButton *m_doctorButton = nullptr;
    ContactPickerButton *m_referrerButton = nullptr;
    QCheckBox *m_mailingListBox = nullptr;
};
