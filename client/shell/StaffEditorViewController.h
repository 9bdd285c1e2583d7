#pragma once

#include "access/CorvanPersonResult.h"
#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"
#include "ui/KRViewController.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Edits one staff row: its label and the identifiers insurance claims carry
// (specialty code, UPIN, group, NPI), with the two tax numbers a claim sends
// for its doctor, which the staff member's person row holds (social
// security number, employer identification number). The rows are read live; when another
// workstation changes it while it is edited, the editor shows the new row
// and keeps what the user has changed (only that), and a save writes only
// the changed columns, guarded by the values read, so nothing another
// workstation stored is written over.
class StaffEditorViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(QString currentStaffString READ currentStaffString NOTIFY editedStaffChanged)

public:
    // The edited columns, in the order of the form.
    enum Field { Label, SpecialtyCode, Upin, Grp, Npi, SocialSecurityNumber, EINumber, FieldCount };

    explicit StaffEditorViewController(QObject *parent = nullptr);
    ~StaffEditorViewController() override;

    void setUp() override;
    // Reads the row again.
    void refreshInterface() override;
    // Forgets the staff member.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    const std::optional<CorvanStaff> &fetchedStaff() const { return m_fetchedStaff; }
    const std::optional<CorvanStaff> &editedStaff() const { return m_editedStaff; }
    const std::optional<CorvanPerson> &fetchedPerson() const { return m_fetchedPerson; }
    // Sets one column of the edited row (blank text counts as none).
    void setEditedValue(Field field, const QString &value);
    std::optional<QString> editedValue(Field field) const;

    // "Edit: <label>"; empty without an edited row.
    QString currentStaffString() const;
    // What the editor is headed with, and its window titled: the staff
    // member being edited, or that there is none.
    QString heading() const;
    // The edited row has a label.
    bool canAccept() const override;

    // Puts the caret in the field (the panel opened to mend that value), as
    // soon as the field is enabled.
    void focusField(Field field);

    // Validates and writes the changed columns; true when the edit is
    // stored (or nothing changed). A refusal is told to the user.
    bool saveChangesToDatabase();
    // Saves and, only when that worked, accepts (the panel closes).
    void acceptChanges();

    const QDTypedQuery<CorvanStaffResult> &viewQuery() const { return m_viewQuery; }
    QLineEdit *field(Field field) const { return m_fields[field]; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void editedStaffChanged();

protected:
    void loadView() override;

private:
    static bool isPersonField(Field field) { return field == SocialSecurityNumber || field == EINumber; }
    static std::optional<QString> &column(CorvanStaff &staff, Field field);
    static const std::optional<QString> &column(const CorvanStaff &staff, Field field);
    static std::optional<QString> &column(CorvanPerson &person, Field field);
    static const std::optional<QString> &column(const CorvanPerson &person, Field field);
    void rowsDelivered(const QDTypedQuery<CorvanStaffResult>::Rows &rows, const QDError &error);
    void personDelivered(const QDTypedQuery<CorvanPersonResult>::Rows &rows, const QDError &error);
    // A delivery of the staff or the person row: the new row, with the
    // user's pending changes to its own fields kept.
    template<class Record, class Rows>
    void takeDelivered(const Rows &rows, const QDError &error, std::optional<Record> &fetched,
                       std::optional<Record> &edited);
    void retranslate();
    void updateFields();

    std::optional<CorvanStaff> m_currentStaff;
    std::optional<CorvanStaff> m_fetchedStaff;
    std::optional<CorvanStaff> m_editedStaff;
    QDTypedQuery<CorvanStaffResult> m_viewQuery;
    // The staff member's person row, for the two tax numbers.
    std::optional<CorvanPerson> m_fetchedPerson;
    std::optional<CorvanPerson> m_editedPerson;
    QDTypedQuery<CorvanPersonResult> m_personQuery;
    Field m_pendingFocus = FieldCount;

    QLabel *m_titleLabel = nullptr;
    QLabel *m_labels[FieldCount] = {};
    QLineEdit *m_fields[FieldCount] = {};
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
