/*
 * Builds the preferences window: a toolbar of exclusive actions above a scrolling holder that
 * shows one pane at a time. loadWindow builds the panes, setUp then connects the store and
 * permission signals and opens the general pane, and showView swaps panes and resizes the window.
 * Input goes from a control's handler into the KRUserDefaultsManager store, and changes of the
 * store come back through storeChanged or updateControls, which fill the controls again.
 * m_updating marks that refill, so the spin boxes and the message editor do not take it for input.
 * Edits of the appointment email stay in m_subjectString and m_messageString until they are saved.
 */
#include "shell/PreferencesPanelController.h"

#include "blobs/BlobManager.h"
#include "shell/FileSizeToleranceViewController.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LanguageListTableViewController.h"
#include "shell/LanguagePickerViewController.h"
#include "shell/StaffPermissionsEditorViewController.h"
#include "shell/UserPasswordPanelController.h"
#include "support/Decimal.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/Window.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

// loadWindow puts these into the toolbar actions' data and selectedItemIdentifier reads them back;
// setHasSuperuserPermissions compares them to learn whether the security pane is selected.
const QString PreferencesPanelController::GeneralItemIdentifier = QStringLiteral("GeneralItemIdentifier");
const QString PreferencesPanelController::UploadsItemIdentifier = QStringLiteral("UploadsItemIdentifier");
const QString PreferencesPanelController::SecurityItemIdentifier = QStringLiteral("SecurityItemIdentifier");
const QString PreferencesPanelController::InsuranceItemIdentifier = QStringLiteral("InsuranceItemIdentifier");
const QString PreferencesPanelController::StaffItemIdentifier = QStringLiteral("StaffItemIdentifier");
const QString PreferencesPanelController::EmailItemIdentifier = QStringLiteral("EmailItemIdentifier");

namespace {

// The static inside the function is one handler for the whole program, made on first use, so it
// can be set before a preferences window exists. It starts empty, which is why resetDataCache
// tests it before the call.
PreferencesPanelController::RelaunchHandler &relaunchHandler()
{
    static PreferencesPanelController::RelaunchHandler handler;
    return handler;
}

// Indexed by the same pane number as the identifiers and slots in loadWindow. A pane added or
// moved in one of these tables must be moved in the others too, or a button would carry one name
// and open another pane.
const char *const PaneLabelKeys[] = {"generalToolbarLabel",  "uploadsToolbarLabel",
                                     "securityToolbarLabel", "insuranceToolbarLabel",
                                     "staffToolbarLabel",    "appointmentEmailToolbarLabel"};
const char *const PanePaletteKeys[] = {"generalToolbarPaletteLabel",  "uploadsToolbarPaletteLabel",
                                       "securityToolbarPaletteLabel", "insuranceToolbarPaletteLabel",
                                       "staffToolbarPaletteLabel",    "appointmentEmailToolbarPaletteLabel"};
// passwordInfoCriterion counts from 1 and reads entry number - 1, so criterion 3 takes the
// lowercase key. The five entries are also the bound in that method and in the loop of
// updateControls.
const char *const CriterionKeys[] = {
    "passwordNeedsAtLeastEightCharactersLabel", "passwordIncludeOneUppercaseCharacterLabel",
    "passwordIncludeOneLowercaseCharacterLabel", "passwordIncludeOneNumberLabel",
    "passwordIncludeOneSpecialCharacterLabel"};

} // namespace

void PreferencesPanelController::setRelaunchHandler(RelaunchHandler handler)
{
    relaunchHandler() = std::move(handler);
}

PreferencesPanelController::PreferencesPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

// The picker is made without a parent, so it is deleted here. When the popover was never opened
// the pointer is null and the delete does nothing.
PreferencesPanelController::~PreferencesPanelController()
{
    delete m_languagePicker.data();
}

KRUserDefaultsManager *PreferencesPanelController::store() const
{
    return KRUserDefaultsManager::sharedInstance();
}

// Creates the controls without texts or stored values; retranslate and updateControls supply those
// later. Past their early checks both use the controls without testing for null, so the whole
// window has to be built here before either runs.
void PreferencesPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PreferencesPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new QToolBar(panel);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_paneGroup = new QActionGroup(m_toolbar);
    // Checking one action unchecks the others, so selectedItemIdentifier finds a single checked
    // action.
    m_paneGroup->setExclusive(true);
    const QString identifiers[] = {GeneralItemIdentifier,   UploadsItemIdentifier, SecurityItemIdentifier,
                                   InsuranceItemIdentifier, StaffItemIdentifier,   EmailItemIdentifier};
    void (PreferencesPanelController::*const actions[])() = {
        &PreferencesPanelController::showGeneralView,  &PreferencesPanelController::showUploadsView,
        &PreferencesPanelController::showSecurityView, &PreferencesPanelController::showInsuranceView,
        &PreferencesPanelController::showStaffView,    &PreferencesPanelController::showEmailView};
    for (int pane = 0; pane < PaneCount; ++pane) {
        QAction *action = m_toolbar->addAction(QString());
        action->setCheckable(true);
        action->setData(identifiers[pane]);
        m_paneGroup->addAction(action);
        // The signal comes from the user's click and not from setChecked, so the slot can check
        // its own action through selectItem without being called again.
        connect(action, &QAction::triggered, this, actions[pane]);
        m_paneActions[pane] = action;
    }
    layout->addWidget(m_toolbar);
    // The panes scroll when the screen is too small for one (the staff
    // pane is wide): the window then fits the screen instead of being cut.
    auto *scroller = new QScrollArea(panel);
    scroller->setObjectName(QStringLiteral("holderScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setBackgroundRole(QPalette::Window);
    scroller->viewport()->setBackgroundRole(QPalette::Window);
    m_holderBox = new QWidget;
    m_holderBox->setObjectName(QStringLiteral("holderBox"));
    m_holderLayout = new QVBoxLayout(m_holderBox);
    m_holderLayout->setContentsMargins(0, 0, 0, 0);
    // The holder gets its layout before it goes into the scroll area: QScrollArea does not show a
    // widget whose layout is added afterwards. The scroll area owns the holder from here on.
    scroller->setWidget(m_holderBox);
    layout->addWidget(scroller, 1);

    m_generalView = buildGeneralView();
    m_securityView = buildSecurityView(false);
    m_securityStrongPasswordView = buildSecurityView(true);
    m_insuranceView = buildInsuranceView();
    m_emailView = buildEmailView();
    m_fileSizeTolerance = create<FileSizeToleranceViewController>(this);
    // The panes wait hidden and outside the holder until showView puts one in. The staff pane is
    // not among them, because setUp creates its controller later.
    for (QWidget *pane : {m_generalView, m_securityView, m_securityStrongPasswordView, m_insuranceView,
                          m_emailView, m_fileSizeTolerance->view()})
        pane->hide();
}

// A label whose text is the catalogue's text of the key, renewed on every
// change of language.
QLabel *PreferencesPanelController::textLabel(QWidget *parent, const QString &key)
{
    // The two lists run in step: m_textKeys[i] is the key of m_texts[i], and retranslate pairs
    // them by index. The label stays empty until then.
    QLabel *label = plainLabel(parent);
    m_texts << label;
    m_textKeys << key;
    return label;
}

// QStringLiteral needs a literal at compile time, so this is a macro and not a function. Keys that
// come from an array, as for the tax fields, call textLabel directly.
#define CORVAN_TEXT_LABEL(parent, key) textLabel(parent, QStringLiteral(key))

QWidget *PreferencesPanelController::buildGeneralView()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("generalView"));
    auto *form = new QFormLayout(pane);
    form->setContentsMargins(24, 20, 24, 20);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);

    auto *appearance = new QHBoxLayout;
    // The order is the stored value: appearanceButtonPressed saves the button's index, so light is
    // stored as 1 and dark as 2. Reordering the keys would change the meaning of values already
    // stored.
    for (const char *key : {"systemAppearanceTitle", "lightAppearanceTitle", "darkAppearanceTitle"}) {
        auto *button = new QPushButton(pane);
        button->setCheckable(true);
        // retranslate reads the key back from the button itself, since m_texts holds labels only.
        button->setProperty("textKey", QString::fromLatin1(key));
        connect(button, &QPushButton::clicked, this, [this, button] { appearanceButtonPressed(button); });
        m_appearanceButtons << button;
        appearance->addWidget(button);
    }
    appearance->addStretch(1);
    form->addRow(CORVAN_TEXT_LABEL(pane, "applicationAppearanceTitle"), appearance);

    m_languageButton = new QPushButton(pane);
    connect(m_languageButton, &QPushButton::clicked, this,
            [this] { showLanguagePickerPopover(m_languageButton); });
    form->addRow(CORVAN_TEXT_LABEL(pane, "applicationLanguageLabel"), m_languageButton);

    // A form whose two spacings differ hands its rows none: each row's own
    // layout takes the form's horizontal spacing, so a spin box never
    // touches the words after it.
    auto *quote = new QHBoxLayout;
    quote->setSpacing(form->horizontalSpacing());
    m_quoteMonths = new QSpinBox(pane);
    m_quoteMonths->setRange(0, 120);
    m_quoteDurationLabel = plainLabel(pane);
    quote->addWidget(m_quoteMonths);
    quote->addWidget(m_quoteDurationLabel, 1);
    form->addRow(CORVAN_TEXT_LABEL(pane, "expiresLabel"), quote);
    // valueChanged is also emitted when updateControls calls setValue. Without the test a stored
    // 200 months, shown as 120 because of the range, would be overwritten with 120 merely by
    // opening the window.
    connect(m_quoteMonths, &QSpinBox::valueChanged, this, [this](int months) {
        if (!m_updating)
            store()->setDefaultQuoteExpiryMonthsInterval(quint64(months));
    });

    auto *birthday = new QHBoxLayout;
    birthday->setSpacing(form->horizontalSpacing());
    m_birthdayDays = new QSpinBox(pane);
    m_birthdayDays->setRange(0, 365);
    m_birthdayRangeLabel = plainLabel(pane);
    m_birthdayRangeTitleLabel = plainLabel(pane);
    birthday->addWidget(m_birthdayRangeTitleLabel);
    birthday->addWidget(m_birthdayDays);
    birthday->addWidget(m_birthdayRangeLabel, 1);
    form->addRow(CORVAN_TEXT_LABEL(pane, "birthdayTitle"), birthday);
    connect(m_birthdayDays, &QSpinBox::valueChanged, this, [this](int days) {
        if (!m_updating)
            store()->setDefaultBirthdayDayRangeIndicator(quint64(days));
    });

    // A heading for the four rows below. The empty widget fills the field column, so the heading
    // keeps to the label column; a row added with the label alone would span both.
    form->addRow(CORVAN_TEXT_LABEL(pane, "taxValuesTitle"), new QWidget(pane));
    const char *const taxKeys[] = {"tax1NameLabel", "tax1RateLabel", "tax2NameLabel", "tax2RateLabel"};
    for (int i = 0; i < 4; ++i) {
        m_taxFields[i] = new QLineEdit(pane);
        form->addRow(textLabel(pane, QString::fromLatin1(taxKeys[i])), m_taxFields[i]);
        // Even indexes are names and odd ones rates: 0 and 1 belong to the first tax, 2 and 3 to
        // the second. Names are stored as typed, while a rate is trimmed and has to parse as a
        // Decimal. The signal comes when editing ends, so a half-typed rate is not judged.
        connect(m_taxFields[i], &QLineEdit::editingFinished, this, [this, i] {
            const QString text = m_taxFields[i]->text();
            if (i % 2 == 0) {
                (i == 0) ? store()->setTax1Name(text) : store()->setTax2Name(text);
            } else if (const std::optional<Decimal> rate = Decimal::fromString(text.trimmed()); rate) {
                (i == 1) ? store()->setTax1Rate(*rate) : store()->setTax2Rate(*rate);
            }
            // An unreadable rate is not stored: the field shows the stored one.
            updateControls();
        });
    }

    m_formatPhonesBox = new QCheckBox(pane);
    form->addRow(CORVAN_TEXT_LABEL(pane, "phoneNumbersTitle"), m_formatPhonesBox);
    // clicked is not emitted by setChecked, so updateControls can set the check boxes from the
    // store without the m_updating test that the spin boxes need.
    connect(m_formatPhonesBox, &QCheckBox::clicked, this,
            [this](bool checked) { store()->setAutomaticallyFormatPhoneNumbersPreference(checked); });
    // Grouping names can tell a patient's condition: they leave the office
    // for translation only when the office turns this on.
    m_groupingNameTranslationBox = new QCheckBox(pane);
    m_groupingNameTranslationBox->setObjectName(QStringLiteral("groupingNameTranslationBox"));
    form->addRow(CORVAN_TEXT_LABEL(pane, "groupingNameTranslationTitle"), m_groupingNameTranslationBox);
    connect(m_groupingNameTranslationBox, &QCheckBox::clicked, this,
            [this](bool checked) { store()->setAllowGroupingNameTranslationPreference(checked); });
    m_resetAlertsButton = new QPushButton(pane);
    form->addRow(CORVAN_TEXT_LABEL(pane, "alertsTitle"), m_resetAlertsButton);
    connect(m_resetAlertsButton, &QPushButton::clicked, this,
            &PreferencesPanelController::resetSuppressedAlerts);
    m_resetCacheButton = new QPushButton(pane);
    form->addRow(CORVAN_TEXT_LABEL(pane, "dataCacheTitle"), m_resetCacheButton);
    connect(m_resetCacheButton, &QPushButton::clicked, this, &PreferencesPanelController::resetDataCache);
    // showView takes the window's size from the pane, so the pane gets one here. The texts are
    // still empty at this point; the minimum size hint that showView adds makes room for them
    // later.
    pane->adjustSize();
    return pane;
}

// Called once for each variant. Slot 1 of m_changePasswordButtons is the button of the superuser's
// pane and slot 0 that of the plain one; the policy box and the criteria exist in the superuser's
// pane alone. Both variants have to be built whoever is logged in, because updateControls fills
// both, and showSecurityView may change from one to the other while the window is open.
QWidget *PreferencesPanelController::buildSecurityView(bool strongPassword)
{
    auto *pane = new QWidget;
    pane->setObjectName(strongPassword ? QStringLiteral("securityStrongPasswordView")
                                       : QStringLiteral("securityView"));
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    auto *button = new QPushButton(pane);
    connect(button, &QPushButton::clicked, this, &PreferencesPanelController::savePassword);
    m_changePasswordButtons[strongPassword ? 1 : 0] = button;
    layout->addWidget(button, 0, Qt::AlignLeft);
    if (strongPassword) {
        m_enforceStrongPasswordBox = new QCheckBox(pane);
        connect(m_enforceStrongPasswordBox, &QCheckBox::clicked, this,
                [this](bool checked) { setEnforceStrongPassword(checked); });
        layout->addWidget(m_enforceStrongPasswordBox);
        auto *criteria = new QGroupBox(pane);
        auto *criteriaLayout = new QVBoxLayout(criteria);
        m_passwordInfoTitleLabel = boldLabel(criteria);
        criteriaLayout->addWidget(m_passwordInfoTitleLabel);
        // The loop variable is a reference to the array's pointer, so the assignment fills
        // m_criteriaLabels itself; with a copy the array would never receive the labels.
        for (QLabel *&label : m_criteriaLabels) {
            label = plainLabel(criteria);
            criteriaLayout->addWidget(label);
        }
        layout->addWidget(criteria);
    }
    layout->addStretch(1);
    pane->resize(strongPassword ? 520 : 520, strongPassword ? 300 : 120);
    return pane;
}

QWidget *PreferencesPanelController::buildInsuranceView()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("insuranceView"));
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(24, 20, 24, 20);
    m_usInsuranceBox = new QCheckBox(pane);
    m_ohipInsuranceBox = new QCheckBox(pane);
    layout->addWidget(m_usInsuranceBox);
    layout->addWidget(m_ohipInsuranceBox);
    layout->addStretch(1);
    connect(m_usInsuranceBox, &QCheckBox::clicked, this,
            [this](bool checked) { store()->setEnableUSInsurancePreference(checked); });
    connect(m_ohipInsuranceBox, &QCheckBox::clicked, this,
            [this](bool checked) { store()->setEnableOHIPInsurancePreference(checked); });
    pane->resize(520, 120);
    return pane;
}

QWidget *PreferencesPanelController::buildEmailView()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("emailView"));
    auto *form = new QFormLayout(pane);
    form->setContentsMargins(24, 20, 24, 20);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    m_subjectField = new QLineEdit(pane);
    m_messageText = new QPlainTextEdit(pane);
    m_messageText->setMinimumHeight(200);
    form->addRow(CORVAN_TEXT_LABEL(pane, "subjectLabel"), m_subjectField);
    form->addRow(CORVAN_TEXT_LABEL(pane, "messageLabel"), m_messageText);
    auto *buttons = new QHBoxLayout;
    m_resetEmailButton = new QPushButton(pane);
    m_saveEmailButton = new QPushButton(pane);
    buttons->addStretch(1);
    buttons->addWidget(m_resetEmailButton);
    buttons->addWidget(m_saveEmailButton);
    form->addRow(buttons);
    // textEdited reports the user's typing but not setText, so the refill in updateControls does
    // not come back here.
    connect(m_subjectField, &QLineEdit::textEdited, this, [this](const QString &text) {
        setSubjectString(CorvanStringAdditions::corvanNomalizedStringFromString(text));
    });
    // QPlainTextEdit emits textChanged for setPlainText as well. Without the test a refill would
    // enter setMessageText and from there updateControls a second time, and that inner call would
    // clear m_updating while the outer one still runs.
    connect(m_messageText, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_updating)
            setMessageText(m_messageText->toPlainText());
    });
    connect(m_saveEmailButton, &QPushButton::clicked, this,
            &PreferencesPanelController::saveAppointmentEmailConfirmationValues);
    connect(m_resetEmailButton, &QPushButton::clicked, this,
            &PreferencesPanelController::resetAppointmentEmailConfirmationValues);
    pane->resize(620, 380);
    return pane;
}

#undef CORVAN_TEXT_LABEL

// The early return keeps the signals from being connected twice, which would run each handler
// twice for one change.
void PreferencesPanelController::setUp()
{
    if (isSetUp())
        return;
    KRWindowController::setUp();
    KRUserDefaultsManager *defaults = store();
    connect(defaults, &KRUserDefaultsManager::userPreferencesChanged, this,
            &PreferencesPanelController::storeChanged);
    connect(defaults, &KRUserDefaultsManager::integerDefaultsChanged, this,
            &PreferencesPanelController::storeChanged);
    // storeChanged also renews the user name, the password policy and the appearance; for a
    // changed float, filling the controls again is enough.
    connect(defaults, &KRUserDefaultsManager::floatDefaultsChanged, this,
            &PreferencesPanelController::updateControls);
    // The texts being edited follow the stored ones whenever those change.
    connect(defaults, &KRUserDefaultsManager::stringDefaultsChanged, this, [this] {
        m_subjectString = CorvanStringAdditions::corvanNomalizedStringFromString(
            store()->appointmentEmailConfirmationSubject());
        m_messageString = CorvanStringAdditions::corvanNomalizedStringFromString(
            store()->appointmentEmailConfirmationMessage());
        updateControls();
    });
    KRPermissionsManager *permissions = KRPermissionsManager::sharedInstance();
    // The pane for the security item depends on this flag, so it follows the permissions while the
    // window is open and not just at its start.
    connect(permissions, &KRPermissionsManager::permissionsChanged, this,
            [this, permissions] { setHasSuperuserPermissions(permissions->hasSuperuserPermissions()); });
    // The email texts are taken before storeChanged runs below, because its updateControls fills
    // the two fields from these members and not from the store.
    m_subjectString = CorvanStringAdditions::corvanNomalizedStringFromString(
        defaults->appointmentEmailConfirmationSubject());
    m_messageString = CorvanStringAdditions::corvanNomalizedStringFromString(
        defaults->appointmentEmailConfirmationMessage());
    m_enforceStrongPassword = defaults->enforceStrongPasswordPreference();
    m_applicationAppearance = defaults->defaultApplicationAppearance();
    m_hasSuperuserPermissions = permissions->hasSuperuserPermissions();
    storeChanged();

    // Until this point showStaffView has no view to offer and passes null, which showView ignores.
    m_staffEditor = create<StaffPermissionsEditorViewController>(this);
    m_staffEditor->view()->hide();
    // Narrower than the smallest screen the program meets (800 points):
    // the window fits it without scrolling the pane sideways.
    m_staffEditor->view()->resize(760, 520);
    // The texts come before the first pane is shown: showView measures the pane's minimum size
    // hint, which grows with them.
    retranslate();
    showGeneralView();
}

// An empty user name becomes no name at all, which empties changePasswordTitle and so hides the
// password buttons. The two setters receive what the store already holds and therefore write
// nothing, so a change signalled by the store does not start another one.
void PreferencesPanelController::storeChanged()
{
    const QString name = store()->currentUserNameString();
    m_username = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    setEnforceStrongPassword(store()->enforceStrongPasswordPreference());
    setApplicationAppearance(store()->defaultApplicationAppearance());
    updateControls();
}

void PreferencesPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

// Also keeps the toolbar right when a pane is shown from code, as setUp does, and not by a click.
void PreferencesPanelController::selectItem(Pane pane)
{
    m_paneActions[pane]->setChecked(true);
}

// Empty before the window is loaded, when there is no action group yet, and while no action is
// checked.
QString PreferencesPanelController::selectedItemIdentifier() const
{
    QAction *checked = m_paneGroup ? m_paneGroup->checkedAction() : nullptr;
    return checked ? checked->data().toString() : QString();
}

QWidget *PreferencesPanelController::shownView() const
{
    return m_shownView.data();
}

void PreferencesPanelController::showGeneralView()
{
    selectItem(GeneralPane);
    showView(m_generalView);
}

void PreferencesPanelController::showUploadsView()
{
    selectItem(UploadsPane);
    showView(m_fileSizeTolerance->view());
}

// Superusers get the variant with the password policy; others see just the button for their own
// password.
void PreferencesPanelController::showSecurityView()
{
    selectItem(SecurityPane);
    showView(m_hasSuperuserPermissions ? m_securityStrongPasswordView : m_securityView);
}

void PreferencesPanelController::showInsuranceView()
{
    selectItem(InsurancePane);
    showView(m_insuranceView);
}

void PreferencesPanelController::showStaffView()
{
    selectItem(StaffPane);
    showView(m_staffEditor ? m_staffEditor->view() : nullptr);
}

void PreferencesPanelController::showEmailView()
{
    selectItem(EmailPane);
    showView(m_emailView);
}

// Asking for the pane already shown returns early, so clicking its toolbar button again leaves the
// size the user gave the window.
void PreferencesPanelController::showView(QWidget *view)
{
    if (!view || view == m_shownView)
        return;
    Window *panel = window();
    // The window keeps its top edge and horizontal centre and takes the
    // pane's size plus the toolbar above it.
    const QRect frame = panel->geometry();
    // Measured before the pane goes into the holder, whose layout then sets the pane's size to the
    // room there is.
    const QSize paneSize = view->size().expandedTo(view->minimumSizeHint());
    // The old pane leaves the layout and its parent but is kept, with what was typed into it, for
    // the next time it is selected.
    if (m_shownView) {
        m_holderLayout->removeWidget(m_shownView);
        m_shownView->hide();
        m_shownView->setParent(nullptr);
    }
    m_shownView = view;
    m_holderLayout->addWidget(view);
    view->show();
    const QSize size(std::max(paneSize.width(), m_toolbar->sizeHint().width()),
                     paneSize.height() + m_toolbar->sizeHint().height());
    // A window at x 100, 520 wide, that changes to the 760 wide staff pane gets x = 100 + 260 -
    // 380 = -20; keptOnScreen then moves it back into the free area.
    const int x = frame.x() + frame.width() / 2 - size.width() / 2;
    panel->setGeometry(keptOnScreen(panel, QRect(QPoint(x, frame.y()), size)));
}

QRect PreferencesPanelController::keptOnScreen(const QWidget *panel, const QRect &wanted)
{
    // A wide pane opened near the screen's edge would push the window's
    // centre-kept frame past it, and a pane taller or wider than the screen
    // would be cut: the window, title bar and borders included, stays within
    // the screen's free area, shrinking when it must.
    const QScreen *screen = panel->screen();
    if (!screen)
        return wanted;
    const QRect free = screen->availableGeometry();
    // setGeometry places the window without its frame, so the frame's thickness is taken off the
    // free area first. With the frame's top at 100 and the content's top at 130, the upper margin
    // is 30.
    const QMargins border(panel->geometry().left() - panel->frameGeometry().left(),
                          panel->geometry().top() - panel->frameGeometry().top(),
                          panel->frameGeometry().right() - panel->geometry().right(),
                          panel->frameGeometry().bottom() - panel->geometry().bottom());
    const QRect inside = free.marginsRemoved(border);
    // Shrinking comes before moving: the size now fits inside, so the upper limits passed to
    // std::clamp below cannot fall under the lower ones, which std::clamp requires.
    QRect kept(wanted.topLeft(), wanted.size().boundedTo(inside.size()));
    // QRect's right() is left + width - 1, hence the + 1. For an area from 0 to 1279 and a window
    // 760 wide the largest left is 1279 + 1 - 760 = 520, so a wanted 700 becomes 520.
    kept.moveLeft(std::clamp(kept.left(), inside.left(), inside.right() + 1 - kept.width()));
    kept.moveTop(std::clamp(kept.top(), inside.top(), inside.bottom() + 1 - kept.height()));
    return kept;
}

// Serves both the user's click and the store's own change. The comparison stops the circle: a
// click on dark writes 2, and when storeChanged passes the 2 back, it equals the stored value and
// is not written again.
void PreferencesPanelController::setApplicationAppearance(quint64 appearance)
{
    m_applicationAppearance = appearance;
    if (appearance != store()->defaultApplicationAppearance())
        store()->setDefaultApplicationAppearance(appearance);
    // The buttons are in no exclusive group, so this loop unchecks the others. It also checks the
    // current one again after a click on it has toggled it off. A stored value beyond the last
    // index leaves them all unchecked.
    for (qsizetype i = 0; i < m_appearanceButtons.size(); ++i)
        m_appearanceButtons[i]->setChecked(quint64(i) == appearance);
}

// A sender that is not one of the three buttons has index -1 and changes nothing.
void PreferencesPanelController::appearanceButtonPressed(QObject *sender)
{
    const qsizetype index = m_appearanceButtons.indexOf(qobject_cast<QPushButton *>(sender));
    if (index >= 0)
        setApplicationAppearance(quint64(index));
}

// When the security pane is open it is replaced at once, so a user who loses the right does not go
// on seeing the policy box. Other panes stay as they are.
void PreferencesPanelController::setHasSuperuserPermissions(bool superuser)
{
    if (m_hasSuperuserPermissions == superuser)
        return;
    m_hasSuperuserPermissions = superuser;
    if (selectedItemIdentifier() == SecurityItemIdentifier)
        showSecurityView();
}

// The store is written only when the value differs from what it holds, which makes the call from
// storeChanged harmless. If a user who may not set the policy ticks the box while false is stored,
// the member becomes true, the write returns false, the member goes back to false and the box is
// unticked.
void PreferencesPanelController::setEnforceStrongPassword(bool enforce)
{
    m_enforceStrongPassword = enforce;
    // The store refuses the office's policy to anybody but an
    // administrator; the box then shows the stored policy again.
    if (enforce != store()->enforceStrongPasswordPreference()
        && !store()->setEnforceStrongPasswordPreference(enforce))
        m_enforceStrongPassword = store()->enforceStrongPasswordPreference();
    if (m_enforceStrongPasswordBox)
        m_enforceStrongPasswordBox->setChecked(m_enforceStrongPassword);
}

// Empty without a user name or a catalogue; updateControls hides the buttons for an empty title.
QString PreferencesPanelController::changePasswordTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_username || !strings)
        return {};
    return PlaceholderFormatter::format(strings->changePasswordForUserTitle(), {*m_username});
}

// Needs a login name, not just a logged-in staff member. updateControls disables the buttons by
// this rule, and savePassword asks it again because the user may have changed since.
bool PreferencesPanelController::canChangePassword() const
{
    const std::optional<CorvanStaff> staff = store()->currentUserStaff();
    return staff && staff->userName && !staff->userName->isEmpty();
}

void PreferencesPanelController::savePassword()
{
    if (!canChangePassword()) {
        Beeper::shared().beep();
        return;
    }
    // The panel is a shared instance, so whatever an earlier use left in it is reset before the
    // current user is set. The sheet's result is not needed here, hence the empty callback.
    UserPasswordPanelController *panel = UserPasswordPanelController::sharedInstance();
    panel->resetPanel();
    panel->setCurrentStaff(store()->currentUserStaff());
    panel->runSheetForWindow(window(), [](int) {});
}

QString PreferencesPanelController::passwordInfoTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->enforceStrongPasswordForAllUsersTitle() : QString();
}

// Numbers run from 1 to 5 and anything else gives an empty text, which keeps the index into
// CriterionKeys within bounds.
QString PreferencesPanelController::passwordInfoCriterion(int number) const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || number < 1 || number > 5)
        return {};
    const QString code = strings->currentLanguageCode();
    // The number is written in the digits of the interface language and not of the system; before
    // a language is chosen the catalogue's default language decides. Criterion 1 reads "1 - "
    // followed by its text.
    const QLocale locale = code.isEmpty() ? QLocale(strings->defaultLanguageCode()) : QLocale(code);
    return PlaceholderFormatter::format(
        QStringLiteral("%@ - %@"),
        {locale.toString(number), strings->textForKey(QString::fromLatin1(CriterionKeys[number - 1]))});
}

// With a single language there is nothing to choose, and updateControls disables the button.
bool PreferencesPanelController::canChangeLanguage() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings && strings->availableLanguageCodes().size() > 1;
}

// No stored preference means that the computer's language is followed, and the title says so. A
// code for which no name is found is shown as the code itself.
QString PreferencesPanelController::languageButtonTitle() const
{
    const std::optional<QString> language = store()->applicationLanguagePreference();
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!language)
        return strings ? strings->computerDefaultLabel() : QString();
    return KRDataToString::comboLanguageStringForLanguageCode(language).value_or(*language);
}

void PreferencesPanelController::showLanguagePickerPopover(QObject *sender)
{
    auto *anchor = qobject_cast<QWidget *>(sender);
    if (!anchor)
        return;
    // The popover is made on first use and kept, so the list of hidden languages below is worked
    // out once per window.
    if (!m_languagePicker) {
        // The popover shows the shell's language list (also where the program
        // has not installed its hosts, as in a test of this window alone).
        m_languagePicker = new LanguagePickerPopoverController(
            LanguagePickerPopoverController::GivenPicker {create<LanguagePickerViewController>()});
        // The interface offers the program's own languages only.
        LocalizedStrings *strings = sharedLocalizedStrings();
        const QStringList available = strings ? strings->availableLanguageCodes() : QStringList();
        QStringList hidden;
        // Codes are compared as whole strings. With "en" and "fr" available and the system listing
        // "fr-CA", "fr" and "de", the codes "fr-CA" and "de" are hidden and "fr" stays. Without a
        // catalogue all of the system's languages are hidden.
        for (const QString &code : QLocale::system().uiLanguages()) {
            if (!available.contains(code))
                hidden << code;
        }
        if (auto *picker = dynamic_cast<LanguagePickerViewController *>(
                m_languagePicker->languagePickerViewController()))
            picker->languageListTableViewController()->setLanguageCodesToHide(hidden);
    }
    // The callback runs when the popover ends, perhaps after this controller is gone; the QPointer
    // is then null and the callback returns.
    QPointer<PreferencesPanelController> self(this);
    // Code 1 alone stores the selection; any other way of closing the popover leaves the
    // preference untouched.
    m_languagePicker->popInAttachedToCenterOfView(anchor, [self](int code) {
        if (!self || code != 1 || !self->m_languagePicker)
            return;
        self->store()->setApplicationLanguagePreference(self->m_languagePicker->selectedLanguageCode());
        self->updateControls();
    });
}

LanguagePickerPopoverController *PreferencesPanelController::languagePickerPopoverController() const
{
    return m_languagePicker.data();
}

// Carries the number as well as the unit, so 3 reads "3 months" in English. updateControls uses it
// as the spin box's accessible description, where the separate label beside the box is of no help.
QString PreferencesPanelController::quoteDurationString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    const quint64 months = store()->defaultQuoteExpiryMonthsInterval();
    if (!strings)
        return {};
    return PlaceholderFormatter::format(
        QStringLiteral("%@ %@"),
        {QString::number(months), months > 1 ? strings->months() : strings->month()});
}

QString PreferencesPanelController::birthdayRangeTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return {};
    // The catalogue's word is changed in a copy, from "days" to "+/- Days". The test for an empty
    // word is needed because an empty string has no first character to replace.
    QString days = strings->days();
    if (!days.isEmpty())
        days[0] = days[0].toUpper();
    return PlaceholderFormatter::format(QStringLiteral("+/- %@"), {days});
}

QString PreferencesPanelController::birthdayRangeString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    const quint64 days = store()->defaultBirthdayDayRangeIndicator();
    if (!strings)
        return {};
    if (days == 1)
        return PlaceholderFormatter::format(QStringLiteral("+/- %@ %@"),
                                            {QStringLiteral("1"), strings->day()});
    return PlaceholderFormatter::format(QStringLiteral("%@ %@"), {QString::number(days), strings->days()});
}

void PreferencesPanelController::resetSuppressedAlerts()
{
    store()->resetSuppressedAlerts();
}

// Asks first, then empties the blob cache and calls the relaunch handler. Without a handler the
// cache is emptied and the program simply goes on.
void PreferencesPanelController::resetDataCache()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    AlertPresenter::Alert alert;
    alert.messageText = strings ? strings->resetCacheTitle() : QString();
    alert.informativeText = strings ? strings->resetCacheConfirmationAlert() : QString();
    alert.buttonTitles = {strings ? strings->cancel() : QString(),
                          strings ? strings->continueString() : QString()};
    // The first button is cancel, the first entry in buttonTitles; swapping the titles without
    // changing this test would clear the cache on cancel.
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return;
    // Emptied before the handler is called, since a relaunch may end this process. Without a blob
    // manager there is nothing to empty, and the relaunch still follows.
    if (BlobManager *blobs = blobManagerInstance())
        blobs->removeAllCachedBlobs();
    if (relaunchHandler())
        relaunchHandler()();
}

// Changes the edited text and not the store. updateControls then decides anew whether the save
// button is enabled, and leaves the subject field alone while it has the focus.
void PreferencesPanelController::setSubjectString(const std::optional<QString> &subject)
{
    m_subjectString = subject;
    updateControls();
}

void PreferencesPanelController::setMessageText(const QString &message)
{
    // A message is several lines: blank lines around it go too.
    const QString trimmed = message.trimmed();
    // A message of nothing but spaces and line breaks counts as none, which disables saving. Line
    // breaks between paragraphs stay, since trimming touches the two ends alone.
    m_messageString = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    updateControls();
}

// Saving needs both edited texts, both stored texts and a difference in at least one of them. If
// just the subject was changed the second comparison holds but the first does not, so the result
// is true.
bool PreferencesPanelController::canSaveAppointmentEmailConfirmationValues() const
{
    const QString storedSubject = store()->appointmentEmailConfirmationSubject();
    const QString storedMessage = store()->appointmentEmailConfirmationMessage();
    if (storedSubject.isEmpty() || !m_subjectString || storedMessage.isEmpty() || !m_messageString)
        return false;
    return !(*m_subjectString == storedSubject && *m_messageString == storedMessage);
}

// Asks the rule again, so a call that does not come from the enabled button cannot store a missing
// text.
void PreferencesPanelController::saveAppointmentEmailConfirmationValues()
{
    if (!canSaveAppointmentEmailConfirmationValues())
        return;
    // Both texts are taken first: the first write brings the stored texts
    // back into the fields.
    const QString subject = m_subjectString.value_or(QString());
    const QString message =
        m_messageText ? m_messageText->toPlainText() : m_messageString.value_or(QString());
    store()->setAppointmentEmailConfirmationSubject(subject);
    store()->setAppointmentEmailConfirmationMessage(message);
}

// Touches the store alone; the members and fields follow through the handler that setUp connects
// to stringDefaultsChanged.
void PreferencesPanelController::resetAppointmentEmailConfirmationValues()
{
    store()->resetAppointmentEmailConfirmationValues();
}

// A change of language can arrive before the window is loaded. It is then passed over here, and
// setUp calls this method once the controls exist.
void PreferencesPanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_toolbar)
        return;
    window()->setWindowTitle(strings->preferencesTitle());
    for (int pane = 0; pane < PaneCount; ++pane) {
        m_paneActions[pane]->setText(strings->textForKey(QString::fromLatin1(PaneLabelKeys[pane])));
        m_paneActions[pane]->setToolTip(strings->textForKey(QString::fromLatin1(PanePaletteKeys[pane])));
    }
    for (qsizetype i = 0; i < m_texts.size(); ++i)
        m_texts[i]->setText(strings->textForKey(m_textKeys[i]));
    for (QPushButton *button : std::as_const(m_appearanceButtons))
        button->setText(strings->textForKey(button->property("textKey").toString()));
    m_formatPhonesBox->setText(strings->automaticallyFormatTitle());
    m_groupingNameTranslationBox->setText(
        strings->textForKey(QStringLiteral("allowGroupingNameTranslationTitle")));
    m_resetAlertsButton->setText(strings->resetAlertsTitle());
    m_resetCacheButton->setText(strings->resetCacheTitle());
    m_enforceStrongPasswordBox->setText(strings->enforceStrongPasswordForAllUsersTitle());
    m_usInsuranceBox->setText(strings->usInsuranceTitle());
    m_ohipInsuranceBox->setText(strings->officeOHIPInsuranceToolbarLabel());
    m_saveEmailButton->setText(strings->save());
    m_resetEmailButton->setText(strings->reset());
    // Titles that contain the user's name, a number or a unit are put together in updateControls,
    // so they are renewed there in the new language.
    updateControls();
}

// Fills the controls from the store and from the members that hold edits. The language button
// stands for the whole window: as long as it is missing, loadWindow has not built the controls.
void PreferencesPanelController::updateControls()
{
    if (!m_languageButton)
        return;
    // Values set here from the store are not written back.
    m_updating = true;
    KRUserDefaultsManager *defaults = store();
    m_languageButton->setText(languageButtonTitle());
    m_languageButton->setEnabled(canChangeLanguage());
    // Limited while still 64 bits wide, because a large stored number could turn negative when
    // cast to int. A stored 200 shows as 120, the spin box's maximum, and stays 200 in the store.
    m_quoteMonths->setValue(int(std::min<quint64>(defaults->defaultQuoteExpiryMonthsInterval(), 120)));
    // The spin box shows the number: the words beside it give the unit
    // alone, so the row reads "Expires 3 months" with the number once.
    if (LocalizedStrings *strings = sharedLocalizedStrings())
        m_quoteDurationLabel->setText(defaults->defaultQuoteExpiryMonthsInterval() > 1 ? strings->months()
                                                                                       : strings->month());
    m_quoteMonths->setAccessibleDescription(quoteDurationString());
    m_birthdayDays->setValue(int(std::min<quint64>(defaults->defaultBirthdayDayRangeIndicator(), 365)));
    m_birthdayRangeLabel->setText(birthdayRangeString());
    m_birthdayRangeTitleLabel->setText(birthdayRangeTitle());
    const QString taxes[] = {defaults->tax1Name(), defaults->tax1Rate().toString(), defaults->tax2Name(),
                             defaults->tax2Rate().toString()};
    for (int i = 0; i < 4; ++i) {
        // A field with the focus is left alone, so a store change that arrives during typing does
        // not replace the unfinished text.
        if (!m_taxFields[i]->hasFocus())
            m_taxFields[i]->setText(taxes[i]);
    }
    m_formatPhonesBox->setChecked(defaults->automaticallyFormatPhoneNumbersPreference());
    m_groupingNameTranslationBox->setChecked(defaults->allowGroupingNameTranslationPreference());
    // Both variants of the security pane are kept current, so either can be shown without another
    // refresh.
    for (QPushButton *button : m_changePasswordButtons) {
        button->setText(changePasswordTitle());
        button->setEnabled(canChangePassword());
        button->setVisible(!changePasswordTitle().isEmpty());
    }
    m_enforceStrongPasswordBox->setChecked(m_enforceStrongPassword);
    m_passwordInfoTitleLabel->setText(passwordInfoTitle());
    for (int i = 0; i < 5; ++i)
        m_criteriaLabels[i]->setText(passwordInfoCriterion(i + 1));
    m_usInsuranceBox->setChecked(defaults->enableUSInsurancePreference());
    m_ohipInsuranceBox->setChecked(defaults->enableOHIPInsurancePreference());
    if (!m_subjectField->hasFocus())
        m_subjectField->setText(m_subjectString.value_or(QString()));
    // The editor is set only when its text differs, because setPlainText moves the cursor to the
    // start and clears the undo history.
    if (!m_messageText->hasFocus() && m_messageText->toPlainText() != m_messageString.value_or(QString()))
        m_messageText->setPlainText(m_messageString.value_or(QString()));
    // Comes after the fields, but depends on the edited members and the store rather than on what
    // the fields show.
    m_saveEmailButton->setEnabled(canSaveAppointmentEmailConfirmationValues());
    // Nothing between setting the flag and this line may return early: with the flag left set, the
    // spin boxes and the message editor would stop passing on what the user enters.
    m_updating = false;
}
