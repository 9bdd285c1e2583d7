#pragma once

#include "records/CorvanInsuranceCompanyStaff.h"

#include <QWidget>

class KRPopUpButton;
class QFormLayout;
class QLabel;
class QLineEdit;

// The identifiers a payer gave one staff member, shared by the entry window
// and the editor: the ETIN, and the secondary identifier with its type.
class InsuranceCompanyStaffForm : public QWidget
{
    Q_OBJECT

public:
    explicit InsuranceCompanyStaffForm(QWidget *parent = nullptr);

    // Shows the record (none: empty and disabled) without reporting an
    // edit. The type menu is built again for it, so the prompt item is back
    // for a record without a type.
    void showIdentifiers(const CorvanInsuranceCompanyStaff *identifiers);
    // Copies the fields into the record: texts trimmed, an empty one none.
    void applyTo(CorvanInsuranceCompanyStaff &identifiers) const;
    void retranslate(const QString &languageCode);

    // Where a window adds rows of its own, lined up with the fields.
    QFormLayout *formLayout() const { return m_layout; }
    QLineEdit *etinField() const { return m_etinField; }
    KRPopUpButton *secondaryReferenceTypeButton() const { return m_typeButton; }
    QLineEdit *referenceIdentifierField() const { return m_referenceField; }

    // What is stored of the edits: a type without an identifier is dropped.
    static CorvanInsuranceCompanyStaff storable(CorvanInsuranceCompanyStaff identifiers);

signals:
    // The person changed a field.
    void edited();

private:
    QFormLayout *m_layout = nullptr;
    QLineEdit *m_etinField = nullptr;
    KRPopUpButton *m_typeButton = nullptr;
    QLineEdit *m_referenceField = nullptr;
    QLabel *m_etinLabel = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_referenceLabel = nullptr;
};
