/*
 * Runs the entry of a new claim in three steps, patient settings, claim details and charges, which
 * are the pages of one stack. The static methods take the shared panel, load it from a patient, a
 * claim, transactions or a quote, and open it as a window or a sheet. The three views hold the
 * data and report changes to updateNavigation(), which refreshes the buttons and the step label.
 * Accepting passes canAccept() and then saveToDatabase(), which writes settings, claim and charges
 * in one transaction; the panel closes itself only after that succeeds.
 */
#include "insurance/InsuranceClaimEntryPanelController.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "insurance/InsuranceClaimChargeEntryTableViewController.h"
#include "insurance/InsuranceClaimEditorViewController.h"
#include "insurance/InsuranceListTexts.h"
#include "insurance/InsuranceSettingsViewController.h"
#include "insurance/PersonGuarantorViewController.h"
#include "records/CorvanInsuranceClaimCharge.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "validation/RecordValidation.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// For this choice the claim takes the doctor's eiNumber, for any other the socialInsuranceNumber.
constexpr int ProviderTaxTypeEIN = 2;

} // namespace

InsuranceClaimEntryPanelController::InsuranceClaimEntryPanelController(QObject *parent)
    : InsuranceSheetController(parent)
{ }

InsuranceClaimEntryPanelController::~InsuranceClaimEntryPanelController() = default;

// The panel is shared, so it is reset first, and the patient is set afterwards so that the reset
// cannot undo it. Only the row ID is passed on; a patient without one is treated as none.
InsuranceClaimEntryPanelController *
InsuranceClaimEntryPanelController::showNewClaim(const std::optional<CorvanPerson> &patient)
{
    auto *panel = sharedInstance<InsuranceClaimEntryPanelController>();
    panel->resetPanel();
    std::optional<CorvanPerson> onlyRowID;
    if (patient && patient->rowID) {
        onlyRowID = CorvanPerson();
        onlyRowID->rowID = patient->rowID;
    }
    panel->setCurrentPerson(onlyRowID);
    panel->keepAboveTheProgramWindow();
    panel->showWindow();
    return panel;
}

// If the source cannot be read, the window still opens, in the state resetPanel() leaves.
InsuranceClaimEntryPanelController *
InsuranceClaimEntryPanelController::showDuplicateOfClaim(const CorvanInsuranceClaim &claim)
{
    auto *panel = sharedInstance<InsuranceClaimEntryPanelController>();
    panel->loadWithValuesFromInsuranceClaim(claim);
    panel->keepAboveTheProgramWindow();
    panel->showWindow();
    return panel;
}

void InsuranceClaimEntryPanelController::keepAboveTheProgramWindow()
{
    // Not modal, but owned by the program's main window: a click there
    // leaves the wizard, and the sheets it opened, in front of it, never
    // behind with no way back but the window list.
    Window *panel = window();
    // setParent() hides a window that is showing, so the owner is changed only while the panel is
    // hidden.
    if (panel->isVisible() || isSheet())
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto main = std::find_if(windows.begin(), windows.end(), [panel](QWidget *widget) {
        return widget != panel && widget->isVisible() && qobject_cast<QMainWindow *>(widget);
    });
    // Qt::Window keeps the panel a window of its own; a widget with a parent and without that flag
    // is drawn inside the parent.
    if (main != windows.end() && panel->parentWidget() != *main)
        panel->setParent(*main, panel->windowFlags() | Qt::Window);
}

// The result handler is empty because acceptWithSave() has already stored the claim when it closes
// the sheet.
InsuranceClaimEntryPanelController *
InsuranceClaimEntryPanelController::runForPatientTransactions(const QList<CorvanPatientTransaction> &rows,
                                                              QWidget *window)
{
    auto *panel = sharedInstance<InsuranceClaimEntryPanelController>();
    panel->loadWithValuesFromCorvanPatientTransactions(rows);
    panel->runSheetForWindow(window, [](int) {});
    return panel;
}

InsuranceClaimEntryPanelController *InsuranceClaimEntryPanelController::runForQuote(const CorvanQuote &quote,
                                                                                    QWidget *window)
{
    auto *panel = sharedInstance<InsuranceClaimEntryPanelController>();
    panel->loadWithValuesFromQuote(quote);
    panel->runSheetForWindow(window, [](int) {});
    return panel;
}

// The views are created first, because the lines below reach into them, and the connections come
// last, when the widgets they refresh exist.
void InsuranceClaimEntryPanelController::loadWindow()
{
    QVBoxLayout *layout = sheetColumn();
    Window *panel = window();
    m_settingsView = create<InsuranceSettingsViewController>(this);
    m_editorView = create<InsuranceClaimEditorViewController>(this);
    m_chargeView = create<InsuranceClaimChargeEntryTableViewController>(this);
    m_steps = new QStackedWidget(panel);
    // The page order is the step order: currentViewDataValid() and goToNextView() rely on index 0
    // being the settings, 1 the details and 2 the charges.
    m_steps->addWidget(m_settingsView->view());
    m_steps->addWidget(m_editorView->view());
    m_steps->addWidget(m_chargeView->view());
    // A step taller than the screen (the settings, on a small one) scrolls
    // inside the window, whose buttons stay on the screen.
    m_stepScroll = new QScrollArea(panel);
    m_stepScroll->setObjectName(QStringLiteral("stepScrollArea"));
    m_stepScroll->setFrameShape(QFrame::NoFrame);
    m_stepScroll->setWidgetResizable(true);
    m_stepScroll->setWidget(m_steps);
    // The stack is watched for layout requests and the window for being shown; both are handled in
    // eventFilter().
    m_steps->installEventFilter(this);
    panel->installEventFilter(this);
    layout->addWidget(m_stepScroll, 1);
    personGuarantorViewController()->setProviderClaimTaxTypeHidden(false);

    auto *navigation = new QHBoxLayout;
    m_backButton = new QPushButton(QStringLiteral("‹"), panel);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_forwardButton = new QPushButton(QStringLiteral("›"), panel);
    m_forwardButton->setObjectName(QStringLiteral("forwardButton"));
    // Enter can press an auto-default button in a dialog, which here would turn the page while the
    // user is typing.
    for (QPushButton *button : {m_backButton, m_forwardButton}) {
        button->setAutoDefault(false);
        button->setFixedWidth(40);
    }
    m_stepLabel = new QLabel(panel);
    m_stepLabel->setObjectName(QStringLiteral("stepLabel"));
    navigation->addWidget(m_backButton);
    navigation->addWidget(m_forwardButton);
    navigation->addWidget(m_stepLabel);
    navigation->addStretch(1);
    layout->addLayout(navigation);
    addSheetButtons(layout, [this] { acceptWithSave(); });

    // A change in any step can turn canAccept() either way, so all three views are connected to
    // updateNavigation().
    connect(m_backButton, &QPushButton::clicked, this, &InsuranceClaimEntryPanelController::goToPreviousView);
    connect(m_forwardButton, &QPushButton::clicked, this, &InsuranceClaimEntryPanelController::goToNextView);
    connect(personGuarantorViewController(), &PersonGuarantorViewController::editedPersonChanged, this,
            &InsuranceClaimEntryPanelController::updateNavigation);
    connect(m_editorView, &InsuranceClaimEditorViewController::currentInsuranceClaimChanged, this,
            &InsuranceClaimEntryPanelController::updateNavigation);
    connect(m_chargeView, &InsuranceClaimChargeEntryTableViewController::canAcceptForInsuranceClaimChanged,
            this, &InsuranceClaimEntryPanelController::updateNavigation);
}

// The step label is translated text too, and updateNavigation() rebuilds it.
void InsuranceClaimEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!m_steps)
        return;
    window()->setWindowTitle(text("insuranceClaimTitle"));
    updateNavigation();
}

// Null until loadWindow() has created the settings view. currentViewDataValid() and canAccept()
// use it without a test because they first establish that the steps exist.
PersonGuarantorViewController *InsuranceClaimEntryPanelController::personGuarantorViewController() const
{
    return m_settingsView ? m_settingsView->personGuarantorViewController() : nullptr;
}

// The answers use the editor's 1 for No and 2 for Yes. With these values only the facility is left
// to fill in on the details step: a No asks for neither a state nor a laboratory charge, and the
// illness date starts as today.
CorvanInsuranceClaim InsuranceClaimEntryPanelController::newClaim()
{
    CorvanInsuranceClaim claim;
    claim.employmentAccident = 1;
    claim.autoAccident = 1;
    claim.otherAccident = 1;
    claim.outsideLab = 1;
    claim.acceptAssignment = 2;
    claim.dateOfCondition = QDate::currentDate();
    return claim;
}

// showView() comes last, so that the first page is measured with its new content.
void InsuranceClaimEntryPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    if (!m_steps)
        return;
    m_editorView->setCurrentInsuranceClaim(newClaim());
    m_chargeView->reset();
    showView(0);
}

std::optional<CorvanPerson> InsuranceClaimEntryPanelController::currentPerson() const
{
    return m_settingsView ? m_settingsView->currentPerson() : std::nullopt;
}

// Refreshes the buttons directly and does not rely on the settings view to signal a person set
// from code.
void InsuranceClaimEntryPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (m_settingsView)
        m_settingsView->setCurrentPerson(person);
    updateNavigation();
}

// Returns a reference, so the case without an editor needs an object that outlives the call; the
// static empty value serves for that.
const std::optional<CorvanInsuranceClaim> &InsuranceClaimEntryPanelController::insuranceClaim() const
{
    static const std::optional<CorvanInsuranceClaim> none;
    return m_editorView ? m_editorView->currentInsuranceClaim() : none;
}

// Common start of the loaders: the reset brings the defaults of newClaim(), which a loader may
// then replace. Without an ID it ends after the reset.
void InsuranceClaimEntryPanelController::startForPatient(const std::optional<qint32> &patientID)
{
    resetPanel();
    if (!patientID)
        return;
    CorvanPerson patient;
    patient.rowID = patientID;
    setCurrentPerson(patient);
}

// The details are read again from the database by row ID, while the charge view is loaded from the
// source as passed in. A source without a row ID keeps the defaults of newClaim().
void InsuranceClaimEntryPanelController::loadWithValuesFromInsuranceClaim(const CorvanInsuranceClaim &source)
{
    startForPatient(source.patientID);
    if (!source.rowID)
        return;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    const std::optional<CorvanInsuranceClaim> fetched =
        queries ? CorvanQueryAdditions(*queries).insuranceClaimWithRowID(source.rowID, &error) : std::nullopt;
    // A failed query and a claim that is gone both give no value; the error tells them apart.
    // After a failure the panel is reset again, because the patient was already set above.
    if (!queries || !error.isNull()) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        resetPanel();
        return;
    }
    // A claim gone meanwhile leaves nothing to copy: the details cannot be
    // completed, so nothing is saved from it.
    std::optional<CorvanInsuranceClaim> copy;
    if (fetched) {
        // The copy takes doctor, guarantors and tax fields afresh from the
        // patient's settings at the save; printout and bookkeeping stay with
        // the source.
        copy = CorvanInsuranceClaim();
        // A field added to the claim record is not duplicated until it gets a line here. The row
        // ID is left out, so the copy does not carry the source's identity.
        const CorvanInsuranceClaim &f = *fetched;
        copy->acceptAssignment = f.acceptAssignment;
        copy->amountPaid = f.amountPaid;
        copy->autoAccident = f.autoAccident;
        copy->autoAccidentState = f.autoAccidentState;
        copy->dateHospitalAdmission = f.dateHospitalAdmission;
        copy->dateHospitalDischarge = f.dateHospitalDischarge;
        copy->dateLastWork = f.dateLastWork;
        copy->dateOfCondition = f.dateOfCondition;
        copy->dateOfSimilarIllness = f.dateOfSimilarIllness;
        copy->dateStartWork = f.dateStartWork;
        copy->employmentAccident = f.employmentAccident;
        copy->facilityID = f.facilityID;
        copy->medicaidOriginalReferenceCode = f.medicaidOriginalReferenceCode;
        copy->medicaidResubmissionCode = f.medicaidResubmissionCode;
        copy->otherAccident = f.otherAccident;
        copy->outsideLab = f.outsideLab;
        copy->outsideLabCharge = f.outsideLabCharge;
        copy->priorAuthorizationNumber = f.priorAuthorizationNumber;
        copy->referrerID = f.referrerID;
    }
    // Without a copy the editor holds no claim: it ignores input, and canAccept() stays false.
    m_editorView->setCurrentInsuranceClaim(copy);
    m_chargeView->loadWithValuesFromInsuranceClaim(source);
    updateNavigation();
}

void InsuranceClaimEntryPanelController::loadWithValuesFromCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions)
{
    if (transactions.isEmpty())
        return;
    // The claim is made for the patient of the first row, so the rows are expected to belong to
    // one patient.
    startForPatient(transactions.first().patientID);
    m_chargeView->loadWithValuesFromCorvanPatientTransactions(transactions);
    updateNavigation();
}

// The quote supplies the patient and the charges; the details keep the defaults of newClaim().
void InsuranceClaimEntryPanelController::loadWithValuesFromQuote(const CorvanQuote &quote)
{
    startForPatient(quote.patientID);
    m_chargeView->loadWithValuesFromQuote(quote);
    updateNavigation();
}

// -1 means that the window is not loaded yet, and callers test for it.
int InsuranceClaimEntryPanelController::currentViewIndex() const
{
    return m_steps ? m_steps->currentIndex() : -1;
}

// Tests the step on show; canAccept() tests all three. Index -1 ends in the default branch, before
// a view that does not exist is used.
bool InsuranceClaimEntryPanelController::currentViewDataValid() const
{
    switch (currentViewIndex()) {
    case 0:
        return personGuarantorViewController()->canAcceptForInsuranceClaim();
    case 1:
        return m_editorView->canAcceptForInsuranceClaim();
    case 2:
        return m_chargeView->canAcceptForInsuranceClaim();
    default:
        return false;
    }
}

// Numbered placeholders let a translation put the numbers in either order. At index 0 with a
// viewCount() of 3 they become 1 and 3.
QString InsuranceClaimEntryPanelController::stepLevelString() const
{
    const int index = currentViewIndex();
    if (index < 0)
        return QString();
    return text("stepValueOfValueLabel")
        .replace(QLatin1String("%1$@"), QString::number(index + 1))
        .replace(QLatin1String("%2$@"), QString::number(viewCount()));
}

// Possible on the last step only, yet the earlier steps are tested again, because
// goToViewAtIndex() can get there without passing their checks.
bool InsuranceClaimEntryPanelController::canAccept() const
{
    if (!m_steps || currentViewIndex() + 1 != viewCount())
        return false;
    const std::optional<CorvanPerson> patient = currentPerson();
    return patient && patient->rowID && personGuarantorViewController()->canAcceptForInsuranceClaim()
           && m_editorView->canAcceptForInsuranceClaim() && m_chargeView->canAcceptForInsuranceClaim();
}

void InsuranceClaimEntryPanelController::goToNextView()
{
    const int index = currentViewIndex();
    if (index < 0 || !canGoForward())
        return;
    // The settings get this further check on the way out of step 0, once canGoForward() has
    // agreed.
    if (index == 0
        && !personGuarantorViewController()->verifyEditedLinkedDataIsValidForMakingInsuranceClaim())
        return;
    showView(index + 1);
}

void InsuranceClaimEntryPanelController::goToPreviousView()
{
    const int index = currentViewIndex();
    if (index > 0)
        showView(index - 1);
}

// With a viewCount() of 3, an index of -1 becomes 0 and 7 becomes 2. The checks of goToNextView()
// are not applied.
void InsuranceClaimEntryPanelController::goToViewAtIndex(int index)
{
    showView(std::clamp(index, 0, viewCount() - 1));
}

// Changes the page, works out the size it wants, limits that to the screen and then fits the
// window. Calling it with the current index just fits the window again, as eventFilter() does.
void InsuranceClaimEntryPanelController::showView(int index)
{
    if (!m_steps)
        return;
    Window *panel = window();
    // Read before the page changes, since the new position is worked out from the old place and
    // width.
    const QRect before = panel->geometry();
    m_steps->setCurrentIndex(index);
    // Each step is as large as it needs; the window keeps its top edge and
    // its horizontal centre while it grows or shrinks.
    QWidget *page = m_steps->currentWidget();
    // A stack's size hint covers its pages together, so the largest would set the size for every
    // step. Pages with an Ignored policy count as zero, which leaves the decision to the one on
    // show.
    for (int i = 0; i < m_steps->count(); ++i)
        m_steps->widget(i)->setSizePolicy(i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                          i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    page->adjustSize();
    m_steps->adjustSize();
    // Comes before the measuring below, because the scroll area's minimum width enters the
    // window's size hint.
    keepStepWidth();
    // The window's own parts around the step, and the step whole, as far as
    // the screen holds them.
    const QSize around = panel->sizeHint() - m_stepScroll->sizeHint();
    // A scroll area caps its own size hint, so the window's hint can be too small for a tall step.
    // With heights of 500 for the window's hint, 400 for the scroll area's and 700 for the step,
    // 100 lies around the step and the window gets 800.
    const QSize steps = m_steps->sizeHint();
    QSize size(std::max(panel->sizeHint().width(), steps.width() + around.width()),
               steps.height() + around.height());
    if (const QScreen *screen = panel->screen()) {
        // The window system's frame as last seen: none before the first
        // showing, and the same again for a window reopened, which must fit
        // the screen with its frame as well.
        const QSize frame = panel->frameGeometry().size() - panel->size();
        const QRect available = screen->availableGeometry();
        const int height = available.height() - frame.height();
        // With 700 available, a frame of 30 and a wanted height of 900, the height becomes 670.
        // The step then scrolls, and the width of the scroll bar is added so that it does not take
        // room from the page.
        if (size.height() > height) {
            size.setHeight(height);
            size.rwidth() +=
                m_stepScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_stepScroll);
        }
        // Limited after the scroll bar was added, so the bar cannot push the window past the
        // screen's width.
        size.setWidth(std::min(size.width(), available.width() - frame.width()));
    }
    if (panel->isVisible()) {
        // An x of 300 and a width of 600 put the centre at 600; a new width of 800 gives 300 + 300
        // - 400 = 200, with the same centre.
        const int x = before.x() + before.width() / 2 - size.width() / 2;
        QRect frame(QPoint(x, before.y()), size);
        // Grown past the screen's edges: moved back into it.
        if (const QScreen *screen = panel->screen()) {
            const QRect available = screen->availableGeometry();
            const QRect outer = panel->frameGeometry();
            // geometry() leaves out the title bar and borders, so their thickness is taken from
            // the old frame and counted in each comparison.
            const int above = before.top() - outer.top();
            const int below = outer.bottom() - before.bottom();
            // The order decides what gives way when not everything fits: the top is corrected
            // after the bottom, which keeps the title bar on the screen, and the left edge after
            // the right.
            if (frame.bottom() + below > available.bottom())
                frame.moveBottom(available.bottom() - below);
            if (frame.top() - above < available.top())
                frame.moveTop(available.top() + above);
            const int sides = (outer.width() - before.width()) / 2;
            if (frame.right() + sides > available.right())
                frame.moveRight(available.right() - sides);
            if (frame.left() - sides < available.left())
                frame.moveLeft(available.left() + sides);
        }
        panel->setGeometry(frame);
    } else {
        // A hidden window has no place to keep, so only its size is set.
        panel->resize(size);
    }
    updateNavigation();
}

// The filter only observes; events still go on to the base class.
bool InsuranceClaimEntryPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // A layout request can mean that the page now needs another width, for example after a text
    // has changed.
    if (watched == m_steps && event->type() == QEvent::LayoutRequest)
        keepStepWidth();
    // The frame is known only once the window is shown the first time: a
    // window that then reaches past the screen is fitted again.
    if (watched == window() && event->type() == QEvent::Show) {
        // Put off to the event loop, because the frame may not be there yet while the Show event
        // is handled. The window may be hidden again by then, so its state is tested anew.
        QTimer::singleShot(0, this, [this] {
            Window *panel = window();
            const QScreen *screen = panel ? panel->screen() : nullptr;
            if (!m_steps || !panel->isVisible() || !screen)
                return;
            const QRect outer = panel->frameGeometry();
            const QRect available = screen->availableGeometry();
            // A window inside the screen's height is left as it is. Otherwise showView() repeats
            // the fitting, now with the real frame.
            if (outer.top() < available.top() || outer.bottom() > available.bottom())
                showView(m_steps->currentIndex());
        });
    }
    return KRWindowController::eventFilter(watched, event);
}

// Room for the vertical scroll bar is kept even while it is hidden, so that its appearance does
// not squeeze the page below its minimum width and force sideways scrolling.
void InsuranceClaimEntryPanelController::keepStepWidth()
{
    if (!m_steps)
        return;
    const int bar = m_stepScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_stepScroll);
    m_stepScroll->setMinimumWidth(m_steps->minimumSizeHint().width() + bar);
}

// Can be called before loadWindow(), when the buttons are still null. canAcceptChanged() is
// emitted on each refresh, whether or not the answer has changed.
void InsuranceClaimEntryPanelController::updateNavigation()
{
    if (!m_backButton)
        return;
    m_backButton->setEnabled(canGoBack());
    m_forwardButton->setEnabled(canGoForward());
    m_stepLabel->setText(stepLevelString());
    emit canAcceptChanged();
}

bool InsuranceClaimEntryPanelController::saveToDatabase()
{
    PersonGuarantorViewController *settings = personGuarantorViewController();
    if (!settings)
        return false;
    // The settings' save took the person row for stored; when the
    // transaction is undone it is not, and accepting again must write it.
    const std::optional<CorvanPerson> fetched = settings->fetchedPerson();
    if (saveInOneTransaction())
        return true;
    settings->restoreFetchedPersonAfterRollback(fetched);
    return false;
}

// The order follows the IDs: the claim needs the person's row ID, and the charges need the row ID
// of the stored claim. A return before commit() leaves the transaction to be undone by the scope.
bool InsuranceClaimEntryPanelController::saveInOneTransaction()
{
    CorvanQueries *queries = queriesInstance();
    PersonGuarantorViewController *settings = personGuarantorViewController();
    if (!queries || !insuranceClaim())
        return false;
    // Every step is one of this transaction: the first that fails undoes
    // the settings, the claim and the charges written before it.
    QDTransactionScope scope(*queries);
    if (!settings->saveChangesToDatabase())
        return false;
    // Read after the settings were saved, so the claim takes its patient, doctor and guarantor
    // fields from the person as saved.
    const std::optional<CorvanPerson> person = settings->editedPerson();
    if (!person)
        return false;
    // Works on a copy, so the editor's claim stays as entered and can be accepted again after a
    // failure.
    CorvanInsuranceClaim claim = *insuranceClaim();
    claim.patientID = person->rowID;
    claim.doctorID = person->doctorID;
    claim.guarantorID = person->guarantorID;
    claim.guarantorPatientTracker = person->guarantorPatientTracker;
    claim.guarantorPolicyID = person->guarantorPolicyID;
    claim.guarantorPolicyType = person->guarantorPolicyType;
    claim.otherGuarantorID = person->otherGuarantorID;
    claim.otherGuarantorPatientTracker = person->otherGuarantorPatientTracker;
    claim.otherGuarantorPolicyID = person->otherGuarantorPolicyID;
    claim.otherGuarantorPolicyType = person->otherGuarantorPolicyType;
    claim.relationToGuarantor = person->relationToGuarantor;
    claim.relationToOtherGuarantor = person->relationToOtherGuarantor;
    // Cleared first, so a claim without a doctor carries neither tax field.
    claim.providerFederalTaxNumber.reset();
    claim.providerFederalTaxType.reset();
    if (claim.doctorID) {
        const int taxType = settings->providerClaimTaxType();
        claim.providerFederalTaxType = taxType;
        QDError error;
        const std::optional<CorvanPerson> doctor =
            CorvanQueryAdditions(*queries).personRowWithRowID(claim.doctorID, &error);
        // Both tax numbers come from the doctor's record, so the save ends if it cannot be read.
        if (!doctor)
            return false;
        claim.providerFederalTaxNumber =
            taxType == ProviderTaxTypeEIN ? doctor->eiNumber : doctor->socialInsuranceNumber;
    }
    if (!RecordValidation::validate(claim))
        return false;
    QDError error;
    const std::optional<CorvanInsuranceClaim> stored = queries->insertRowForInsuranceClaim(claim, &error);
    // A stored claim without a row ID counts as a failure, because the charges could not refer to
    // it.
    if (!stored || !stored->rowID) {
        qWarning().noquote() << "Could not insert a claim:" << error.description();
        return false;
    }
    // Each charge is a copy, so the charge view does not keep the ID of a claim that may yet be
    // undone.
    for (CorvanInsuranceClaimCharge charge : m_chargeView->validCorvanInsuranceClaimCharges()) {
        charge.insuranceClaimID = stored->rowID;
        if (!RecordValidation::validate(charge))
            return false;
        if (!queries->insertRowForInsuranceClaimCharge(charge, &error)) {
            qWarning().noquote() << "Could not insert a claim charge:" << error.description();
            return false;
        }
    }
    // Nothing written above lasts until this succeeds; a failed commit is reported like a failed
    // insert.
    if (!scope.commit(&error)) {
        qWarning().noquote() << "Could not store a claim:" << error.description();
        return false;
    }
    return true;
}

// After a failed save the panel stays open with the entry, so the user can try again.
void InsuranceClaimEntryPanelController::acceptWithSave()
{
    if (canAccept() && saveToDatabase())
        closeWithCode(1);
}
