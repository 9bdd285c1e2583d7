#pragma once

#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"
#include "ui/KRWindowController.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The panel that creates a staff member: his database login, his person
// row and his staff row (which shares the person's row ID), all in one
// transaction on the main session, so that a refusal at any step leaves
// nothing behind. Who may create logins is the server's to decide
// (create_user asks the superuser rule).
//
// Callers take the shared panel, reset it and run it as a sheet; with code 1
// they read insertedPerson and insertedStaff inside the completion block
// (every close ends with resetPanel, which clears them).
class NewStaffPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(QString nameFirst READ nameFirst WRITE setNameFirst NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameLast READ nameLast WRITE setNameLast NOTIFY fieldsChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString password1 READ password1 WRITE setPassword1 NOTIFY fieldsChanged)
    Q_PROPERTY(QString password2 READ password2 WRITE setPassword2 NOTIFY fieldsChanged)
    Q_PROPERTY(bool usernameAlreadyExists READ usernameAlreadyExists NOTIFY fieldsChanged)
    Q_PROPERTY(bool passwordsAreDifferent READ passwordsAreDifferent NOTIFY fieldsChanged)

public:
    explicit NewStaffPanelController(QObject *parent = nullptr);
    ~NewStaffPanelController() override;

    void setUp() override;
    // Builds the query of every staff row (for the user-name check).
    void refreshInterface() override;
    // Clears the five fields and the inserted records, focus on the first
    // field.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const QString &nameFirst() const { return m_nameFirst; }
    void setNameFirst(const QString &value);
    const QString &nameLast() const { return m_nameLast; }
    void setNameLast(const QString &value);
    const QString &username() const { return m_username; }
    void setUsername(const QString &value);
    const QString &password1() const { return m_password1; }
    void setPassword1(const QString &value);
    const QString &password2() const { return m_password2; }
    void setPassword2(const QString &value);

    // The login names of the staff rows as last delivered, in row ID order.
    QStringList existingUsernames() const;
    // The typed login name is one of them (exactly: case and blanks count).
    bool usernameAlreadyExists() const;
    // Both passwords typed (not blank) and different.
    bool passwordsAreDifferent() const;
    // Invalid while the field has text other than blanks; the
    // missing-data colour otherwise.
    QColor nameFirstLabelColor() const;
    QColor nameLastLabelColor() const;
    QColor usernameLabelColor() const;
    QColor password1LabelColor() const;
    QColor password2LabelColor() const;
    // Every field filled, the name free and the passwords equal.
    bool canAccept() const override;

    // The accept action: creates the staff member and closes with 1; on any
    // failure the work is undone, an alert says so and the panel stays open
    // with the fields as typed. False when nothing was created.
    bool createStaff();

    const std::optional<CorvanPerson> &insertedPerson() const { return m_insertedPerson; }
    const std::optional<CorvanStaff> &insertedStaff() const { return m_insertedStaff; }

    const QDTypedQuery<CorvanStaffResult> &staffQuery() const { return m_staffQuery; }

    QLineEdit *nameFirstField() const { return m_fields[NameFirst]; }
    QLineEdit *nameLastField() const { return m_fields[NameLast]; }
    QLineEdit *usernameField() const { return m_fields[Username]; }
    QLineEdit *password1Field() const { return m_fields[Password1]; }
    QLineEdit *password2Field() const { return m_fields[Password2]; }
    QLabel *nameFirstLabel() const { return m_labels[NameFirst]; }

signals:
    void fieldsChanged();

protected:
    void loadWindow() override;

private:
    // False, after an alert naming what a strong password holds, while the
    // office asks for strong passwords and the first one is not.
    bool firstPasswordMeetsOfficeRule() const;
    enum Field { NameFirst, NameLast, Username, Password1, Password2, FieldCount };
    QString &valueOf(Field field);
    const QString &valueOf(Field field) const;
    void setValue(Field field, const QString &value);
    QColor labelColor(Field field) const;
    void retranslate();
    void updateInterface();
    void failCreation();

    QString m_nameFirst;
    QString m_nameLast;
    QString m_username;
    QString m_password1;
    QString m_password2;
    QDTypedQuery<CorvanStaffResult> m_staffQuery;
    std::optional<CorvanPerson> m_insertedPerson;
    std::optional<CorvanStaff> m_insertedStaff;

    QLabel *m_titleLabel = nullptr;
    QLabel *m_labels[FieldCount] = {};
    QLineEdit *m_fields[FieldCount] = {};
    QLabel *m_passwordsDifferLabel = nullptr;
};
