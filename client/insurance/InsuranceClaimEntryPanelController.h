#pragma once

#include "insurance/InsuranceSheetController.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "records/CorvanQuote.h"

#include <QList>

#include <optional>

class InsuranceClaimChargeEntryTableViewController;
class InsuranceClaimEditorViewController;
class InsuranceSettingsViewController;
class PersonGuarantorViewController;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QWidget;

// The window that makes one US insurance claim in three steps: the
// patient's insurance settings (checked for what a claim needs before
// going on), the claim's details, then its charge lines. Accept writes the
// changed settings, the claim and its charges in one transaction; a failed
// step undoes them all and keeps the window open with what was entered.
// One shared instance; every opening starts from a fresh claim unless a
// loader fills it from a claim, ledger rows or a quote.
class InsuranceClaimEntryPanelController : public InsuranceSheetController
{
    Q_OBJECT

public:
    explicit InsuranceClaimEntryPanelController(QObject *parent = nullptr);
    ~InsuranceClaimEntryPanelController() override;

    // The openers: a new claim for the patient (none: chosen in step 1),
    // a copy of a claim, and, as sheets on the window, a claim of the
    // ledger rows and one of the quote.
    static InsuranceClaimEntryPanelController *showNewClaim(const std::optional<CorvanPerson> &patient);
    static InsuranceClaimEntryPanelController *showDuplicateOfClaim(const CorvanInsuranceClaim &claim);
    static InsuranceClaimEntryPanelController *
    runForPatientTransactions(const QList<CorvanPatientTransaction> &rows, QWidget *window);
    static InsuranceClaimEntryPanelController *runForQuote(const CorvanQuote &quote, QWidget *window);

    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    std::optional<CorvanPerson> currentPerson() const;
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    const std::optional<CorvanInsuranceClaim> &insuranceClaim() const;

    void loadWithValuesFromInsuranceClaim(const CorvanInsuranceClaim &source);
    void loadWithValuesFromCorvanPatientTransactions(const QList<CorvanPatientTransaction> &transactions);
    void loadWithValuesFromQuote(const CorvanQuote &quote);

    int currentViewIndex() const;
    int viewCount() const { return 3; }
    bool canGoBack() const { return currentViewIndex() > 0; }
    bool currentViewDataValid() const;
    bool canGoForward() const { return currentViewDataValid() && currentViewIndex() + 1 < viewCount(); }
    QString stepLevelString() const;
    bool canAccept() const override;

    // Forward from the settings runs the readiness check first.
    void goToNextView();
    void goToPreviousView();
    void goToViewAtIndex(int index);

    // The whole save in one transaction; true when it was committed.
    bool saveToDatabase();
    // Saves, then closes with 1; a failed save keeps the window open.
    void acceptWithSave();

    InsuranceSettingsViewController *insuranceSettingsViewController() const { return m_settingsView; }
    PersonGuarantorViewController *personGuarantorViewController() const;
    InsuranceClaimEditorViewController *insuranceClaimEditorViewController() const { return m_editorView; }
    InsuranceClaimChargeEntryTableViewController *insuranceClaimChargeEntryTableViewController() const
    {
        return m_chargeView;
    }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *forwardButton() const { return m_forwardButton; }
    QLabel *stepLabel() const { return m_stepLabel; }

protected:
    void loadWindow() override;
    // The steps' area is never narrower than its step: a step that grows
    // (its patient read) widens the window rather than scroll sideways.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepStepWidth();
    // Parents the window to the program's main window while it is hidden.
    void keepAboveTheProgramWindow();
    // What every loader does first: the window cleared, for the patient
    // (when there is one).
    void startForPatient(const std::optional<qint32> &patientID);
    void showView(int index);
    void updateNavigation();
    bool saveInOneTransaction();
    static CorvanInsuranceClaim newClaim();

    InsuranceSettingsViewController *m_settingsView = nullptr;
    InsuranceClaimEditorViewController *m_editorView = nullptr;
    InsuranceClaimChargeEntryTableViewController *m_chargeView = nullptr;
    QStackedWidget *m_steps = nullptr;
    QScrollArea *m_stepScroll = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_forwardButton = nullptr;
    QLabel *m_stepLabel = nullptr;
};
