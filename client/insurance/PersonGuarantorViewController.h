#pragma once

#include "contacts/ContactCardFocus.h"
#include "insurance/InsuranceHost.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"
#include "ui/KRViewController.h"

#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class ContactPickerButton;
class CorvanContact;
class ContactPickerPopoverController;
class DatePickerButton;
class InsurancePolicyPickerPopoverController;
class KRPopUpButton;
class QCheckBox;
class QDQuery;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// A patient's US insurance settings, kept in the patient's own person row:
// the doctor and referrer of claims, the primary and the other guarantor
// (relation, guarantor, policy type, policy, the patient's identifier under
// the policy), the signature on file, marital and employment status. The
// view edits a copy of the row and writes the changed columns back in one
// update guarded by the values read. It follows the row live: a change made
// elsewhere is taken in, and what was changed here stays on top of it.
class PersonGuarantorViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(int guarantorCheckboxState READ guarantorCheckboxState WRITE setGuarantorCheckboxState NOTIFY
                   editedPersonChanged)
    Q_PROPERTY(int otherGuarantorCheckboxState READ otherGuarantorCheckboxState WRITE
                   setOtherGuarantorCheckboxState NOTIFY editedPersonChanged)
    Q_PROPERTY(bool canAcceptForInsuranceClaim READ canAcceptForInsuranceClaim NOTIFY editedPersonChanged)

public:
    // The row-ID properties the view follows with a query each, for the
    // titles of their buttons.
    enum ButtonQuery { Staff, Referrer, Guarantor, OtherGuarantor, GuarantorPolicy, OtherGuarantorPolicy };

    explicit PersonGuarantorViewController(QObject *parent = nullptr);
    ~PersonGuarantorViewController() override;

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // A copy of the patient; a patient with a row ID is read live.
    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    const std::optional<CorvanPerson> &fetchedPerson() const { return m_fetchedPerson; }
    const std::optional<CorvanPerson> &editedPerson() const { return m_editedPerson; }
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);

    // Edits of the working copy (nothing without one).
    void setDoctorID(std::optional<qint32> rowID);
    void setReferrerID(std::optional<qint32> rowID);
    void setGuarantorID(std::optional<qint32> rowID);
    void setOtherGuarantorID(std::optional<qint32> rowID);
    void setGuarantorPolicyID(std::optional<qint32> rowID);
    void setOtherGuarantorPolicyID(std::optional<qint32> rowID);
    void setGuarantorPolicyType(std::optional<qint32> type);
    void setOtherGuarantorPolicyType(std::optional<qint32> type);
    void setMaritalStatus(std::optional<qint32> status);
    void setEmploymentStatus(std::optional<qint32> status);
    void setSignatureOnFile(std::optional<QDate> date);

    // 1 while the patient has a primary (other) guarantor. Ticking gives a
    // patient without a relation the relation Self; unticking drops the
    // relation and its items (the primary also the other guarantor).
    int guarantorCheckboxState() const { return m_guarantorCheckboxState; }
    void setGuarantorCheckboxState(int state);
    int otherGuarantorCheckboxState() const { return m_otherGuarantorCheckboxState; }
    void setOtherGuarantorCheckboxState(int state);
    // A new relation drops the guarantor, policy type, policy and patient
    // identifier; Self makes the patient the guarantor.
    std::optional<qint32> relationToGuarantor() const;
    void setRelationToGuarantor(std::optional<qint32> relation);
    std::optional<qint32> relationToOtherGuarantor() const;
    void setRelationToOtherGuarantor(std::optional<qint32> relation);

    bool relationToGuarantorEnabled() const;
    bool relationToOtherGuarantorEnabled() const;
    bool otherGuarantorCheckboxEnabled() const;
    bool canAccept() const override;
    // Every item a claim needs is set.
    bool canAcceptForInsuranceClaim() const;

    // 1 (SSN) or 2 (EIN); values below and above are brought into range.
    int providerClaimTaxType() const { return m_providerClaimTaxType; }
    void setProviderClaimTaxType(int type);
    bool providerClaimTaxTypeHidden() const { return m_providerClaimTaxTypeHidden; }
    void setProviderClaimTaxTypeHidden(bool hidden);

    // The titles of the buttons.
    QString staffDoctorButtonTitle() const;
    QString referrerButtonTitle() const;
    QString guarantorButtonTitle() const;
    QString otherGuarantorButtonTitle() const;
    QString guarantorPolicyButtonTitle() const;
    QString otherGuarantorPolicyButtonTitle() const;
    QString signatureOnFileButtonTitle() const;
    const std::shared_ptr<QDQuery> &buttonQuery(ButtonQuery which) const { return m_buttonQueries[which]; }

    // Validates the working copy and writes what changed; true when nothing
    // needed writing or the write succeeded. A refused write (also one the
    // guard refused because the row changed meanwhile) shows "Execution
    // Error" and keeps the edits. Opens no transaction of its own.
    bool saveChangesToDatabase();
    // After the transaction a save took part in was undone: the row is
    // again as read before it, so the next save writes the edits again.
    void restoreFetchedPersonAfterRollback(const std::optional<CorvanPerson> &fetched)
    {
        m_fetchedPerson = fetched;
    }
    // Saves; only a successful save tells the delegate.
    void acceptPressed();

    // Before a claim is entered: walks the doctor, the patient as edited,
    // each guarantor's policy, company and stored row, and the referrer, and
    // stops at the first gap with an alert (some offer Edit, which opens the
    // record's editor as a sheet). True when nothing is missing; a failed
    // fetch or a linked row not found ends it with false and no alert.
    bool verifyEditedLinkedDataIsValidForMakingInsuranceClaim();
    // The contact card (person, insurance company or referrer) for editing,
    // and the staff editor, as sheets on the view's window, with the caret
    // in the field of the value to mend; nothing for none.
    void showContactEditorPanelForContact(const CorvanContact *contact, const ContactCardFocus &focus = {});
    void showStaffEditorPanelFor(const std::optional<CorvanStaff> &staff,
                                 InsuranceHost::StaffValue value = InsuranceHost::StaffValue::None);

    // The pickers; each acts only for a widget sender and an edited patient
    // (the policy pickers: a guarantor).
    void showStaffDoctorPickerPopover(QObject *sender);
    void showGuarantorPickerPopover(QObject *sender);
    void showOtherGuarantorPickerPopover(QObject *sender);
    void showGuarantorInsurancePolicyPickerPopover(QObject *sender);
    void showOtherGuarantorInsurancePolicyPickerPopover(QObject *sender);
    // The guarantor's policy window as a sheet; the policy selected there
    // when it closes becomes the patient's.
    void showGuarantorInsurancePolicyPanel();
    void showOtherGuarantorInsurancePolicyPanel();

    ContactPickerPopoverController *contactPickerPopoverController() const;
    InsurancePolicyPickerPopoverController *insurancePolicyPickerPopoverController() const;

    // The widgets.
    QPushButton *staffDoctorButton() const { return m_doctorButton; }
    ContactPickerButton *referrerButton() const { return m_referrerButton; }
    KRPopUpButton *maritalStatusButton() const { return m_maritalButton; }
    KRPopUpButton *employmentStatusButton() const { return m_employmentButton; }
    DatePickerButton *signatureOnFileButton() const { return m_signatureButton; }
    QCheckBox *guarantorCheckbox() const { return m_guarantor.checkbox; }
    QCheckBox *otherGuarantorCheckbox() const { return m_otherGuarantor.checkbox; }
    KRPopUpButton *relationToGuarantorButton() const { return m_guarantor.relation; }
    KRPopUpButton *relationToOtherGuarantorButton() const { return m_otherGuarantor.relation; }
    QPushButton *guarantorButton() const { return m_guarantor.person; }
    QPushButton *otherGuarantorButton() const { return m_otherGuarantor.person; }
    KRPopUpButton *guarantorPolicyTypeButton() const { return m_guarantor.policyType; }
    KRPopUpButton *otherGuarantorPolicyTypeButton() const { return m_otherGuarantor.policyType; }
    QPushButton *guarantorPolicyButton() const { return m_guarantor.policy; }
    QPushButton *otherGuarantorPolicyButton() const { return m_otherGuarantor.policy; }
    QToolButton *guarantorPolicyPanelButton() const { return m_guarantor.policyPanel; }
    QLineEdit *guarantorPatientTrackerField() const { return m_guarantor.tracker; }
    QLineEdit *otherGuarantorPatientTrackerField() const { return m_otherGuarantor.tracker; }
    KRPopUpButton *providerClaimTaxTypeButton() const { return m_taxTypeButton; }
    // The labels whose colour says an essential value is missing.
    QLabel *doctorLabel() const { return m_doctorLabel; }
    QLabel *guarantorLabel() const { return m_guarantor.personLabel; }
    QLabel *otherGuarantorLabel() const { return m_otherGuarantor.personLabel; }

signals:
    // The working copy or a state derived from it changed.
    void editedPersonChanged();
    void buttonTitlesChanged();

protected:
    void loadView() override;

private:
    // The widgets of one guarantor (primary or other).
    struct GuarantorRow
    {
        QCheckBox *checkbox = nullptr;
        QLabel *relationLabel = nullptr;
        KRPopUpButton *relation = nullptr;
        QLabel *personLabel = nullptr;
        QPushButton *person = nullptr;
        QLabel *policyTypeLabel = nullptr;
        KRPopUpButton *policyType = nullptr;
        QLabel *policyLabel = nullptr;
        QPushButton *policy = nullptr;
        QToolButton *policyPanel = nullptr;
        QLabel *trackerLabel = nullptr;
        QLineEdit *tracker = nullptr;
    };
    // The items of one guarantor in the person row.
    struct GuarantorColumns
    {
        std::optional<qint32> CorvanPerson::*relation;
        std::optional<qint32> CorvanPerson::*guarantor;
        std::optional<qint32> CorvanPerson::*policyType;
        std::optional<qint32> CorvanPerson::*policy;
        std::optional<QString> CorvanPerson::*tracker;
    };
    static const GuarantorColumns PrimaryColumns;
    static const GuarantorColumns OtherColumns;

    void buildGuarantorRow(GuarantorRow &row, bool primary);
    void setEditedPerson(const std::optional<CorvanPerson> &person);
    void setRelation(const GuarantorColumns &columns, std::optional<qint32> relation);
    void showGuarantorPicker(QObject *sender, const GuarantorColumns &columns);
    void showPolicyPicker(QObject *sender, const GuarantorColumns &columns);
    void showPolicyPanel(const GuarantorColumns &columns);
    // Replaces the button query when its row ID changed.
    void updateButtonQuery(ButtonQuery which, std::optional<qint32> rowID, bool force = false);
    void updateButtonQueries(bool force);
    QString contactTitle(ButtonQuery which, const char *emptyKey) const;
    QString policyTitle(ButtonQuery which) const;
    QString text(const char *key) const;
    // Runs one alert of the check: true when the user chose Edit.
    bool readinessAlert(const char *titleKey, const char *textKey, bool offerEdit);
    void showEditedPerson();
    void showGuarantorRow(GuarantorRow &row, const GuarantorColumns &columns, int state, bool enabled,
                          bool primary);
    void showTitles();
    void changed();

    std::optional<CorvanPerson> m_currentPerson;
    std::optional<CorvanPerson> m_fetchedPerson;
    std::optional<CorvanPerson> m_editedPerson;
    std::shared_ptr<QDQuery> m_viewQuery;
    std::array<std::shared_ptr<QDQuery>, 6> m_buttonQueries;
    std::array<std::optional<qint32>, 6> m_buttonRowIDs;
    int m_guarantorCheckboxState = 0;
    int m_otherGuarantorCheckboxState = 0;
    int m_providerClaimTaxType = 1;
    bool m_providerClaimTaxTypeHidden = false;
    bool m_showing = false;

    QPointer<ContactPickerPopoverController> m_contactPicker;
    QPointer<InsurancePolicyPickerPopoverController> m_policyPicker;

    QLabel *m_doctorLabel = nullptr;
    QPushButton *m_doctorButton = nullptr;
    QLabel *m_referrerLabel = nullptr;
    ContactPickerButton *m_referrerButton = nullptr;
    QLabel *m_maritalLabel = nullptr;
    KRPopUpButton *m_maritalButton = nullptr;
    QLabel *m_employmentLabel = nullptr;
    KRPopUpButton *m_employmentButton = nullptr;
    QLabel *m_signatureLabel = nullptr;
    DatePickerButton *m_signatureButton = nullptr;
    QLabel *m_taxTypeLabel = nullptr;
    KRPopUpButton *m_taxTypeButton = nullptr;
    GuarantorRow m_guarantor;
    GuarantorRow m_otherGuarantor;
};
