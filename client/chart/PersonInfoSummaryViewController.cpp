/*
 * Shows one patient's chart at a glance: a header with balance, appointments and latest history
 * entry, above a column of text sections with edit buttons. setCurrentPerson starts one query for
 * each kind of data, and whenever one reports, summaryChanged leads to updateInterface, which
 * works out every text again from the query results. No fetched value is stored apart from the
 * queries, so dropping them empties the summary. The text and habits editors start from the
 * fetched person and save through writePerson, which compares the person as it was on opening with
 * the edited copy. Movement to other screens goes through PersonInfoSummaryHost.
 */
#include "chart/PersonInfoSummaryViewController.h"

#include "chart/HabitsEditorPopoverController.h"
#include "chart/PersonInfoSummaryHost.h"
#include "contacts/TextEditorPopoverController.h"

#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "contacts/AllergiesEditorPopoverController.h"
#include "contacts/ContactPermissions.h"
#include "contacts/PersonSearchHost.h"
#include "database/QDQuery.h"
#include "results/CorvanLatestPatientEventDateResult.h"
#include "results/CorvanPatientTransactionBalanceDataResult.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ColoredBackingView.h"
#include "ui/PlainLabels.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The sections' person keys, title keys and texts when the value is absent.
struct SummarySectionInfo
{
    // Property name of the person, null for a section that is put together from several values.
    // sectionString looks it up only for the sections that show one plain text.
    const char *key;
    const char *titleKey;
};

// Indexed by section number, so the entries must stay in the order of the Section values.
const SummarySectionInfo summarySections[PersonInfoSummaryViewController::SectionCount] = {
    {"note", "noteLabel"},
    {"allergies", "allergiesLabel"},
    {nullptr, "habitsLabel"},
    {"medications", "medicationsLabel"},
    {"historyFamily", "familyHistoryLabel"},
    {"historyMedical", "medicalHistoryLabel"},
    {"historySurgical", "surgicalHistoryLabel"},
    {nullptr, "usInsuranceTitle"},
};

// Appointment statuses that do not bring the patient in.
constexpr qint32 summaryRescheduledStatus = 6;
constexpr qint32 summaryCancelledStatus = 7;

// Missing values count in the appointment's favour: no trash mark means not trashed, and no status
// reads as 0, which is neither of the two excluded ones. Status 6 or 7 gives false, status 3 gives
// true.
bool summaryAppointmentIsCurrent(const CorvanAppointment &appointment)
{
    if (appointment.trash.value_or(false))
        return false;
    const qint32 status = appointment.status.value_or(0);
    return status != summaryRescheduledStatus && status != summaryCancelledStatus;
}

// Callers take none to mean that nothing was entered: the allergies text then falls back to its
// placeholder, and an edited text is cleared.
std::optional<QString> summaryNormalized(const std::optional<QString> &text)
{
    return CorvanStringAdditions::corvanNomalizedStringFromString(text);
}

} // namespace

PersonInfoSummaryViewController::PersonInfoSummaryViewController(QObject *parent)
    : KRViewController(parent)
{ }

// The editors are children of this object. Deleting them here makes them go while the members
// still exist, and not later in QObject's own child clean-up. An editor that was never opened is
// null, and deleting null does nothing.
PersonInfoSummaryViewController::~PersonInfoSummaryViewController()
{
    delete m_textEditor.data();
    delete m_habitsEditor.data();
    delete m_allergiesEditor.data();
}

TextEditorPopoverController *PersonInfoSummaryViewController::textEditorPopoverController() const
{
    return m_textEditor;
}

HabitsEditorPopoverController *PersonInfoSummaryViewController::habitsEditorPopoverController() const
{
    return m_habitsEditor;
}

AllergiesEditorPopoverController *PersonInfoSummaryViewController::allergiesEditorPopoverController() const
{
    return m_allergiesEditor;
}

// Prefers the strings given to this controller and falls back to the program-wide instance, always
// in the controller's current language.
QString PersonInfoSummaryViewController::text(const char *key) const
{
    LocalizedStrings *strings =
        sharedLocalizedStrings() ? sharedLocalizedStrings() : LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), currentLanguageCode());
}

// --- The view -----------------------------------------------------------

void PersonInfoSummaryViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("PersonInfoSummaryViewController"));
    auto *outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(view);
    // Lets the content follow the width of the scroll area, so the word-wrapped section texts
    // break anew and only the height needs scrolling.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scrollArea);
    // Created without a parent; the scroll area takes ownership when setWidget is called at the
    // end.
    auto *document = new QWidget;
    auto *stack = new QVBoxLayout(document);
    stack->setContentsMargins(16, 14, 16, 14);
    stack->setSpacing(10);

    // Header: balance, appointments, latest history entry, and the views.
    auto *header = new QWidget(document);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    const auto headerButton = [header](bool flat) {
        auto *button = new QPushButton(header);
        button->setFlat(flat);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    const auto headerTitle = [header] {
        auto *label = plainLabel(header);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    m_billingButton = headerButton(false);
    m_calendarButton = headerButton(false);
    m_historyButton = headerButton(false);
    // The flat buttons carry the values themselves, so the balance, the dates and the latest entry
    // can be clicked like links.
    m_balanceButton = headerButton(true);
    m_previousButton = headerButton(true);
    m_nextButton = headerButton(true);
    m_eventDateButton = headerButton(true);
    m_previousTitle = headerTitle();
    m_nextTitle = headerTitle();
    m_eventTitle = headerTitle();
    grid->addWidget(m_billingButton, 0, 0);
    grid->addWidget(m_balanceButton, 0, 1, 1, 2, Qt::AlignLeft);
    // The calendar button stands beside the next appointment, which is
    // always there; the previous one's row above it goes when there is none.
    grid->addWidget(m_calendarButton, 2, 0);
    grid->addWidget(m_previousTitle, 1, 1);
    grid->addWidget(m_previousButton, 1, 2, Qt::AlignLeft);
    grid->addWidget(m_nextTitle, 2, 1);
    grid->addWidget(m_nextButton, 2, 2, Qt::AlignLeft);
    grid->addWidget(m_historyButton, 3, 0);
    grid->addWidget(m_eventTitle, 3, 1);
    grid->addWidget(m_eventDateButton, 3, 2, Qt::AlignLeft);
    // The value column takes the spare width, which keeps the buttons and titles together on the
    // left.
    grid->setColumnStretch(2, 1);
    stack->addWidget(header);

    connect(m_billingButton, &QPushButton::clicked, this, [this] { goToPatientBilling(m_billingButton); });
    connect(m_calendarButton, &QPushButton::clicked, this, [this] { goToScheduler(m_calendarButton); });
    connect(m_historyButton, &QPushButton::clicked, this, [this] { goToHistory(m_historyButton); });
    connect(m_balanceButton, &QPushButton::clicked, this,
            [this] { receivablesBalancePressed(m_balanceButton); });
    connect(m_previousButton, &QPushButton::clicked, this,
            [this] { previousAppointmentPressed(m_previousButton); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { nextAppointmentPressed(m_nextButton); });
    connect(m_eventDateButton, &QPushButton::clicked, this, [this] { eventDatePressed(m_eventDateButton); });

    // Sections: a title with its edit button above the text.
    for (int section = 0; section < SectionCount; ++section) {
        // A panel backed in the palette's control background colour, taken
        // again whenever the palette changes, so a dark palette darkens it
        // too.
        auto *box = new ColoredBackingView(document);
        // Palette changes of the box arrive in eventFilter, which renews its colour.
        box->installEventFilter(this);
        auto *layout = new QGridLayout(box);
        layout->setContentsMargins(10, 8, 10, 10);
        m_sectionTitles[section] = boldLabel(box);
        m_sectionButtons[section] = new QPushButton(box);
        m_sectionLabels[section] = plainLabel(box);
        m_sectionLabels[section]->setWordWrap(true);
        m_sectionLabels[section]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_sectionLabels[section]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(m_sectionTitles[section], 0, 0);
        layout->addWidget(m_sectionButtons[section], 0, 1, Qt::AlignRight);
        // The text runs under both the title and the edit button.
        layout->addWidget(m_sectionLabels[section], 1, 0, 1, 2);
        layout->setColumnStretch(0, 1);
        m_sectionViews[section] = box;
        stack->addWidget(box);
        QPushButton *button = m_sectionButtons[section];
        // The section number and the button are captured by value, since both loop variables are
        // gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, section, button] {
            // There is no default branch, so a compiler that checks switches over enums can point
            // out a section added without an editor.
            switch (Section(section)) {
            case Note:
                return showNoteEditorPopover(button);
            case Allergies:
                return showAllergiesEditorPopover(button);
            case Habits:
                return showHabitsEditorPopover(button);
            case Medications:
                return showMedicationsEditorPopover(button);
            case FamilyHistory:
                return showFamilyHistoryEditorPopover(button);
            case MedicalHistory:
                return showMedicalHistoryEditorPopover(button);
            case SurgicalHistory:
                return showSurgicalHistoryEditorPopover(button);
            case USInsuranceSettings:
                return showUSInsuranceSettingsPanel(button);
            case SectionCount:
                break;
            }
        });
    }
    stack->addStretch(1);
    m_scrollArea->setWidget(document);
    updateSectionBackings();
    // The office's switch as it stands; the program passes on its changes.
    setInsuranceModuleEnabled(PersonSearchHost::shared().enableUSInsurancePreference());
    // Query answers, a new patient and a new language all arrive as summaryChanged, so this one
    // connection keeps the widgets up to date.
    connect(this, &PersonInfoSummaryViewController::summaryChanged, this,
            &PersonInfoSummaryViewController::updateInterface);
}

ColoredBackingView *PersonInfoSummaryViewController::sectionView(Section section) const
{
    return m_sectionViews[section];
}

// Gives each box the Base colour of its own palette. It may run only after loadView has made all
// the boxes, since none is checked for null.
void PersonInfoSummaryViewController::updateSectionBackings()
{
    for (ColoredBackingView *box : m_sectionViews) {
        box->setBackingColor(box->palette().color(QPalette::Base));
        box->update();
    }
}

bool PersonInfoSummaryViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The search proves that the watched object is one of the section boxes, which is what makes
    // the static_cast below valid.
    if (event->type() == QEvent::PaletteChange
        && std::find(std::begin(m_sectionViews), std::end(m_sectionViews), watched)
               != std::end(m_sectionViews)) {
        auto *box = static_cast<ColoredBackingView *>(watched);
        box->setBackingColor(box->palette().color(QPalette::Base));
        box->update();
    }
    // The event is only observed: the base class decides its result, so the box still handles its
    // own palette change.
    return KRViewController::eventFilter(watched, event);
}

void PersonInfoSummaryViewController::updateInterface()
{
    // The widgets are all made in loadView, so one null button means that none of them exists yet.
    if (!m_balanceButton)
        return;
    for (int section = 0; section < SectionCount; ++section) {
        m_sectionTitles[section]->setText(text(summarySections[section].titleKey));
        m_sectionButtons[section]->setText(text("editLabel"));
        // Editing needs the fetched record as its starting point, so the buttons stay disabled
        // until the person query has delivered one.
        m_sectionButtons[section]->setEnabled(fetchedPerson().has_value());
        m_sectionLabels[section]->setText(sectionString(Section(section)));
    }
    m_billingButton->setText(text("patientBillingToolbarLabel"));
    m_calendarButton->setText(text("officeCalendarToolbarLabel"));
    m_historyButton->setText(text("patientHistoryToolbarLabel"));
    // Without this test an empty panel would show an amount, because receivablesBalanceString
    // formats a value even when there is no answer.
    m_balanceButton->setText(personIsShown() ? receivablesBalanceString() : QString());
    m_previousTitle->setText(text("appointmentHeaderTitle"));
    m_nextTitle->setText(text("nextAppointmentTitle"));
    m_eventTitle->setText(text("patientHistoryTitle"));
    const QString previous = previousAppointmentString();
    m_previousButton->setText(previous);
    // An empty text hides title and value together. The next appointment needs no such step, as
    // its text turns into a booking prompt when there is none.
    m_previousTitle->setVisible(!previous.isEmpty());
    m_previousButton->setVisible(!previous.isEmpty());
    m_nextButton->setText(nextAppointmentString());
    m_eventDateButton->setText(latestEventDateString());
}

void PersonInfoSummaryViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // The results are still good and only their wording changes, so the texts are rebuilt without
    // asking the database again.
    emit summaryChanged();
}

// --- Following the patient ------------------------------------------------

void PersonInfoSummaryViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    const std::optional<qint32> newID = person ? person->rowID : std::nullopt;
    const std::optional<qint32> oldID = m_currentPerson ? m_currentPerson->rowID : std::nullopt;
    // A missing ID on either side counts as a change. Going from 12 to 15 or from none to 12
    // scrolls to the top; setting 12 again keeps the reader's place, which is what
    // refreshInterface relies on.
    const bool changed = !newID || !oldID || *newID != *oldID;
    m_currentPerson = person;
    if (changed)
        scrollToTop();

    // Cuts the old queries off first. They are shared pointers and may live on elsewhere, and a
    // late answer for the previous patient must not redraw this one.
    for (std::shared_ptr<QDQuery> &query : m_queries)
        if (query)
            disconnect(query.get(), nullptr, this, nullptr);
    CorvanQueries *queries = queriesInstance();
    // Both a saved patient and a query source are needed; a person without a row ID is treated
    // like no person at all.
    if (newID && queries) {
        m_queries[PersonQuery] = queries->personWithRowID(newID, false);
        m_queries[AppointmentQuery] = queries->appointmentDataWithPersonID(newID);
        m_queries[BalanceQuery] = queries->patientTransactionBalanceDataWithPatientID(newID);
        m_queries[EventQuery] = queries->latestPatientEventDateWithPersonID(newID);
        m_queries[GuarantorQuery] = queries->personGuarantorWithPersonID(newID);
        m_queries[GuarantorPolicyQuery] = queries->personGuarantorPolicyWithPersonID(newID);
        m_queries[OtherGuarantorQuery] = queries->personOtherGuarantorWithPersonID(newID);
        m_queries[OtherGuarantorPolicyQuery] = queries->personOtherGuarantorPolicyWithPersonID(newID);
        // Each slot was filled just above, so the loop can use the pointers without a check.
        for (std::shared_ptr<QDQuery> &query : m_queries) {
            // Listening begins before the start, so that an answer which comes at once is not
            // missed.
            query->addListener(this, &PersonInfoSummaryViewController::summaryChanged);
            query->start();
        }
    } else {
        // Dropping the queries makes each fetched value read as none, which clears the previous
        // patient's data from the summary.
        for (std::shared_ptr<QDQuery> &query : m_queries)
            query.reset();
    }
    // Redraws at once, without waiting for the first answer, so the old patient's texts do not
    // linger.
    emit summaryChanged();
}

void PersonInfoSummaryViewController::scrollToTop()
{
    if (m_scrollArea)
        m_scrollArea->verticalScrollBar()->setValue(0);
}

void PersonInfoSummaryViewController::setInsuranceModuleEnabled(bool enabled)
{
    // Before the view is loaded only the flag changes; loadView then sets it again from the
    // office's preference.
    m_insuranceModuleEnabled = enabled;
    if (m_sectionViews[USInsuranceSettings])
        m_sectionViews[USInsuranceSettings]->setVisible(enabled);
}

// Starts all queries again for the same patient. With a row ID present the scroll position
// survives.
void PersonInfoSummaryViewController::refreshInterface()
{
    setCurrentPerson(m_currentPerson);
}

void PersonInfoSummaryViewController::resetPanel()
{
    setCurrentPerson(std::nullopt);
}

// With no saved patient there is nothing to wait for, so the answer is true. An empty result list
// counts as answered; a missing query or one without results does not.
bool PersonInfoSummaryViewController::allQueriesAnswered() const
{
    if (!m_currentPerson || !m_currentPerson->rowID)
        return true;
    for (const std::shared_ptr<QDQuery> &query : m_queries)
        if (!query || !query->results())
            return false;
    return true;
}

// --- Fetched values --------------------------------------------------------

template<class R> std::shared_ptr<R> PersonInfoSummaryViewController::lastResult(QueryIndex index) const
{
    // A query that was never made, one still running, one with an empty list and one whose last
    // result has another type all come back as null, so callers need a single test.
    const std::shared_ptr<QDQuery> &query = m_queries[index];
    if (!query)
        return {};
    const std::optional<QDResultList> results = query->results();
    if (!results || results->isEmpty())
        return {};
    return std::dynamic_pointer_cast<R>(results->constLast());
}

std::optional<CorvanPerson> PersonInfoSummaryViewController::fetchedPerson() const
{
    const auto result = lastResult<CorvanPersonResult>(PersonQuery);
    // A result may carry a person without a row ID. That is treated as not fetched, which keeps
    // the editors from working on a record that cannot be found again.
    return result && result->person() && result->person()->rowID ? result->person() : std::nullopt;
}

std::optional<CorvanPerson> PersonInfoSummaryViewController::fetchedGuarantor() const
{
    // The row ID is not tested here; the insurance text checks it before it prints the name.
    const auto result = lastResult<CorvanPersonResult>(GuarantorQuery);
    return result ? result->person() : std::nullopt;
}

std::optional<CorvanPerson> PersonInfoSummaryViewController::fetchedOtherGuarantor() const
{
    const auto result = lastResult<CorvanPersonResult>(OtherGuarantorQuery);
    return result ? result->person() : std::nullopt;
}

std::optional<CorvanInsurancePolicy> PersonInfoSummaryViewController::fetchedGuarantorPolicy() const
{
    // The policy has its own query, so it can be present while the guarantor is still missing, and
    // the other way round.
    const auto result = lastResult<CorvanInsurancePolicyResult>(GuarantorPolicyQuery);
    return result ? result->insurancePolicy() : std::nullopt;
}

std::optional<CorvanInsurancePolicy> PersonInfoSummaryViewController::fetchedOtherGuarantorPolicy() const
{
    const auto result = lastResult<CorvanInsurancePolicyResult>(OtherGuarantorPolicyQuery);
    return result ? result->insurancePolicy() : std::nullopt;
}

// One pass finds either neighbour of today's midnight: the earliest appointment from then on, or
// the latest one before it. Results without a time are passed over, so a returned result always
// has one.
std::shared_ptr<CorvanAppointmentDataResult>
PersonInfoSummaryViewController::nearestAppointmentDataResult(bool upcoming) const
{
    const std::shared_ptr<QDQuery> &query = m_queries[AppointmentQuery];
    const std::optional<QDResultList> results = query ? query->results() : std::nullopt;
    if (!results)
        return {};
    // From midnight on: an appointment earlier today is still the one to
    // come to. Cancelled, rescheduled and trashed ones bring nobody in; a
    // past one counts whatever became of it.
    const Timestamp today(DateAdditions::corvanToday().date(), 0);
    std::shared_ptr<CorvanAppointmentDataResult> best;
    for (const std::shared_ptr<QDResult> &item : *results) {
        auto result = std::dynamic_pointer_cast<CorvanAppointmentDataResult>(item);
        // Skips the wrong side of midnight. For an appointment today at 08:00 the comparison is
        // false: with upcoming true the two differ and it is kept, with upcoming false they match
        // and it is skipped.
        if (!result || !result->appointmentTimestamp || (*result->appointmentTimestamp < today) == upcoming)
            continue;
        if (upcoming && !summaryAppointmentIsCurrent(result->appointment))
            continue;
        const Timestamp &when = *result->appointmentTimestamp;
        // Strict comparisons in both directions, so of two appointments at the same time the one
        // listed first is kept.
        if (!best || (upcoming ? when < *best->appointmentTimestamp : *best->appointmentTimestamp < when))
            best = result;
    }
    return best;
}

std::shared_ptr<CorvanAppointmentDataResult>
PersonInfoSummaryViewController::nextAppointmentDataResult() const
{
    return nearestAppointmentDataResult(true);
}

std::shared_ptr<CorvanAppointmentDataResult>
PersonInfoSummaryViewController::previousAppointmentDataResult() const
{
    return nearestAppointmentDataResult(false);
}

std::optional<CorvanAppointment> PersonInfoSummaryViewController::nextAppointment() const
{
    // Hands out a copy of the appointment, so the caller does not depend on the query's result
    // staying alive.
    const auto result = nextAppointmentDataResult();
    return result ? std::optional<CorvanAppointment>(result->appointment) : std::nullopt;
}

std::optional<CorvanAppointment> PersonInfoSummaryViewController::previousAppointment() const
{
    const auto result = previousAppointmentDataResult();
    return result ? std::optional<CorvanAppointment>(result->appointment) : std::nullopt;
}

std::optional<QDateTime> PersonInfoSummaryViewController::latestEventDate() const
{
    // No answer yet and a patient without any entry look the same here: both give none.
    const auto result = lastResult<CorvanLatestPatientEventDateResult>(EventQuery);
    if (!result || !result->max)
        return std::nullopt;
    return result->max->toLocalDateTime();
}

// --- Texts -------------------------------------------------------------------

QString PersonInfoSummaryViewController::sectionString(Section section) const
{
    const std::optional<CorvanPerson> person = fetchedPerson();
    // The placeholder is for a patient whose value is missing; with nobody shown the sections stay
    // blank.
    const QString unknown = personIsShown() ? text("unknown") : QString();
    switch (section) {
    // A text of nothing but blanks and line ends says nothing: it reads as
    // none, not as an empty box.
    case Note:
        // Trimming serves only the test. The note is returned as stored, with its own blanks and
        // line breaks.
        if (person && person->note && !person->note->trimmed().isEmpty())
            return *person->note;
        return personIsShown() ? text("noNotesFound") : QString();
    case Medications:
    case FamilyHistory:
    case MedicalHistory:
    case SurgicalHistory: {
        // The four plain texts share this branch by reading the property named in the table. An
        // invalid, null or blank value falls back to the placeholder.
        const QVariant value =
            person ? person->value(QString::fromLatin1(summarySections[section].key)) : QVariant();
        return value.isValid() && !value.isNull() && !value.toString().trimmed().isEmpty() ? value.toString()
                                                                                           : unknown;
    }
    case Allergies: {
        // Recorded allergies come before the confirmation flag. "No allergies" appears only when
        // there is no text and the flag is set; a missing entry alone reads as unknown, since
        // nobody has ruled allergies out.
        if (const std::optional<QString> allergies =
                summaryNormalized(person ? person->allergies : std::nullopt))
            return *allergies;
        if (m_currentPerson && m_currentPerson->allergiesConfirmed.value_or(false))
            return text("noAllergies");
        return unknown;
    }
    case Habits: {
        if (!personIsShown())
            return QString(QLatin1String(""));
        LocalizedStrings *strings =
            sharedLocalizedStrings() ? sharedLocalizedStrings() : LocalizedStrings::sharedInstance();
        // Turns a stored code into its name in the current language. Without a code the
        // placeholder is used, and a code without a name is shown as its number, so 9 would read
        // "9" and not vanish.
        const auto codeName = [&](const char *vocabulary, const std::optional<qint32> &code) -> QString {
            if (!code)
                return unknown;
            const QString name = strings->stringForCorvanStringKey(QString::fromLatin1(vocabulary), *code,
                                                                   currentLanguageCode());
            return name.isEmpty() ? QString::number(*code) : name;
        };
        const std::optional<qint32> smoker = person ? person->smoker : std::nullopt;
        // Code 1 means no and any other stored code means yes; only a missing code reads as
        // unknown.
        const QString smokerValue = !smoker ? unknown : *smoker == 1 ? text("no") : text("yes");
        const QString format = QStringLiteral("%@: %@");
        // Always three lines, one for each habit, so an unanswered one is visible as such.
        return QStringList {
            PlaceholderFormatter::format(format, {text("smokerLabel"), smokerValue}),
            PlaceholderFormatter::format(
                format, {text("alcoholUseLabel"),
                         codeName("CorvanStrings_Alcohol", person ? person->alcohol : std::nullopt)}),
            PlaceholderFormatter::format(
                format, {text("drugUseLabel"),
                         codeName("CorvanStrings_DrugUse", person ? person->drugUse : std::nullopt)})}
            .join(QLatin1Char('\n'));
    }
    case USInsuranceSettings: {
        const QString format = QStringLiteral("%@: %@");
        // Builds up to two lines, the guarantor's name and the policy's name, each left out on its
        // own when missing. With neither, the block is an empty string.
        const auto block = [&](const char *label, const std::optional<CorvanPerson> &guarantor,
                               const std::optional<CorvanInsurancePolicy> &policy) {
            QStringList lines;
            if (guarantor && guarantor->rowID) {
                const QString name = KRDataToString::fullNameStringOrCompanyNameForCorvanContact(*guarantor);
                if (!name.isEmpty())
                    lines << PlaceholderFormatter::format(format, {text(label), name});
            }
            if (policy && policy->policyName)
                lines << PlaceholderFormatter::format(format, {text("policyLabel"), *policy->policyName});
            return lines.join(QLatin1Char('\n'));
        };
        QStringList blocks;
        // Empty blocks are dropped before joining, so a patient with only the second guarantor
        // gets no leading blank line. The placeholder appears only when both blocks are empty.
        for (const QString &b :
             {block("guarantorLabel", fetchedGuarantor(), fetchedGuarantorPolicy()),
              block("otherGuarantorLabel", fetchedOtherGuarantor(), fetchedOtherGuarantorPolicy())})
            if (!b.isEmpty())
                blocks << b;
        return blocks.isEmpty() ? unknown : blocks.join(QStringLiteral("\n\n"));
    }
    case SectionCount:
        break;
    }
    // Reached only for SectionCount or a number outside the enum.
    return QString();
}

QString PersonInfoSummaryViewController::receivablesBalanceString() const
{
    const auto result = lastResult<CorvanPatientTransactionBalanceDataResult>(BalanceQuery);
    // A missing answer or a missing sum becomes a default Decimal, so the label is followed by an
    // amount in any case.
    const Decimal balance = result && result->balance ? *result->balance : Decimal();
    const QString prefix =
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text("receivablesBalanceLabel")});
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix, balance).string();
}

QString PersonInfoSummaryViewController::nextAppointmentString() const
{
    const auto next = nextAppointmentDataResult();
    // For a shown patient the button invites booking when nothing lies ahead. The same text
    // appears while the appointments are still being fetched.
    if (!next)
        return personIsShown() ? text("bookAppointmentTitle") : QString();
    // The search above returns only results with a time; the check guards the dereference below.
    if (!next->appointmentTimestamp)
        return QString();
    return KRDataToString::mediumStyleDateAndTimeStringForDate(next->appointmentTimestamp->toLocalDateTime(),
                                                               currentLanguageCode());
}

QString PersonInfoSummaryViewController::previousAppointmentString() const
{
    const auto previous = previousAppointmentDataResult();
    // The empty string is a signal to updateInterface, which then hides the whole row.
    if (!previous || !previous->appointmentTimestamp)
        return QString();
    return KRDataToString::mediumStyleDateAndTimeStringForDate(
        previous->appointmentTimestamp->toLocalDateTime(), currentLanguageCode());
}

QString PersonInfoSummaryViewController::latestEventDateString() const
{
    // The entry's date, without its time, or for a shown patient the prompt to create a first
    // entry.
    if (const std::optional<QDateTime> date = latestEventDate())
        return KRDataToString::mediumStyleDateStringForDate(*date, currentLanguageCode());
    return personIsShown() ? text("createNewHistoryEntryTitle") : QString();
}

// --- Navigation -------------------------------------------------------------------

void PersonInfoSummaryViewController::goToPatientBilling(QObject *sender)
{
    PersonInfoSummaryHost::shared().showPatientBillingView(sender);
}

void PersonInfoSummaryViewController::goToScheduler(QObject *sender)
{
    PersonInfoSummaryHost::shared().showOfficeCalendarView(sender);
}

void PersonInfoSummaryViewController::goToHistory(QObject *sender)
{
    PersonInfoSummaryHost::shared().showPatientHistoryView(sender);
}

void PersonInfoSummaryViewController::nextAppointmentPressed(QObject *sender)
{
    // The appointment is looked up afresh at the click, so it matches the latest results and not
    // the text last drawn.
    if (const std::optional<CorvanAppointment> appointment = nextAppointment()) {
        // The calendar comes first, because showAppointment moves and scrolls its grid.
        PersonInfoSummaryHost::shared().showOfficeCalendarView(sender);
        PersonInfoSummaryHost::shared().showAppointment(*appointment);
    }
}

void PersonInfoSummaryViewController::previousAppointmentPressed(QObject *sender)
{
    // Same steps as for the next appointment, but the date found here may belong to a cancelled or
    // rescheduled one.
    if (const std::optional<CorvanAppointment> appointment = previousAppointment()) {
        PersonInfoSummaryHost::shared().showOfficeCalendarView(sender);
        PersonInfoSummaryHost::shared().showAppointment(*appointment);
    }
}

void PersonInfoSummaryViewController::receivablesBalancePressed(QObject *sender)
{
    PersonInfoSummaryHost::shared().showPatientBillingView(sender);
    // The ledger is brought up before its last row is selected.
    PersonInfoSummaryHost::shared().selectLastPatientBillingRow();
}

void PersonInfoSummaryViewController::eventDatePressed(QObject *sender)
{
    PersonInfoSummaryHost::shared().showPatientHistoryView(sender);
    // The history view opens in either case; without an entry there is no last row to select.
    if (latestEventDate())
        PersonInfoSummaryHost::shared().selectLastPatientEventRow();
}

// --- Editors ---------------------------------------------------------------------

void PersonInfoSummaryViewController::showNoteEditorPopover(QWidget *sender)
{
    // The first name is the person's property that editText reads and writes, the second the key
    // of the popover's title. Both match the section's entry in the table at the top.
    editText(sender, "note", "noteLabel");
}

void PersonInfoSummaryViewController::showMedicationsEditorPopover(QWidget *sender)
{
    editText(sender, "medications", "medicationsLabel");
}

void PersonInfoSummaryViewController::showMedicalHistoryEditorPopover(QWidget *sender)
{
    editText(sender, "historyMedical", "medicalHistoryLabel");
}

void PersonInfoSummaryViewController::showSurgicalHistoryEditorPopover(QWidget *sender)
{
    editText(sender, "historySurgical", "surgicalHistoryLabel");
}

void PersonInfoSummaryViewController::showFamilyHistoryEditorPopover(QWidget *sender)
{
    editText(sender, "historyFamily", "familyHistoryLabel");
}

// Shared by the five plain text sections. It fills the popover from the fetched person and, unless
// it was cancelled, writes back the one named property.
void PersonInfoSummaryViewController::editText(QWidget *sender, const char *key, const char *titleKey)
{
    const std::optional<CorvanPerson> person = fetchedPerson();
    if (!sender || !person)
        return;
    const QString property = QString::fromLatin1(key);
    // Made on first use and kept for all five texts, so value and title must be set anew each
    // time.
    if (!m_textEditor)
        m_textEditor = new TextEditorPopoverController(this);
    const QVariant value = person->value(property);
    m_textEditor->setStringValue(value.isValid() && !value.isNull() ? value.toString() : QString());
    m_textEditor->setTitleString(text(titleKey));
    // The popover answers later, when this controller may be gone; the guarded pointer then reads
    // null and the handler stops.
    QPointer<PersonInfoSummaryViewController> self(this);
    // Copied into the handler, so the edit still belongs to the patient it was opened for even if
    // another one is selected meanwhile.
    const CorvanPerson old = *person;
    m_textEditor->popInAttachedToCenterOfView(sender, [self, old, property](int code) {
        if (!self || code == KRPopoverController::Cancel || !self->m_textEditor)
            return;
        const std::optional<QString> trimmed = summaryNormalized(self->m_textEditor->stringValue());
        CorvanPerson edited = old;
        // A text that normalizes to none is stored as an invalid variant, which clears the
        // property and does not leave an empty string in it.
        edited.setValue(property, trimmed ? QVariant(*trimmed) : QVariant());
        self->writePerson(old, edited);
    });
}

void PersonInfoSummaryViewController::showAllergiesEditorPopover(QWidget *sender)
{
    const std::optional<CorvanPerson> person = fetchedPerson();
    if (!sender || !person)
        return;
    if (!m_allergiesEditor)
        m_allergiesEditor = new AllergiesEditorPopoverController(this);
    // This editor receives the whole person and no handler, so nothing is written back from here.
    m_allergiesEditor->editAllergiesOfPerson(*person, sender);
}

void PersonInfoSummaryViewController::showHabitsEditorPopover(QWidget *sender)
{
    const std::optional<CorvanPerson> person = fetchedPerson();
    if (!sender || !person)
        return;
    if (!m_habitsEditor)
        m_habitsEditor = new HabitsEditorPopoverController(this);
    // The popover is reused, so all three values are set, missing ones included; otherwise answers
    // from the last patient would remain.
    m_habitsEditor->setSmokerValue(person->smoker);
    m_habitsEditor->setAlcoholValue(person->alcohol);
    m_habitsEditor->setDrugValue(person->drugUse);
    QPointer<PersonInfoSummaryViewController> self(this);
    const CorvanPerson old = *person;
    m_habitsEditor->popInAttachedToCenterOfView(sender, [self, old](int code) {
        if (!self || code == KRPopoverController::Cancel || !self->m_habitsEditor)
            return;
        // Starts from the copy taken on opening, so the two persons can differ in these three
        // values only.
        CorvanPerson edited = old;
        edited.smoker = self->m_habitsEditor->smokerValue();
        edited.alcohol = self->m_habitsEditor->alcoholValue();
        edited.drugUse = self->m_habitsEditor->drugValue();
        self->writePerson(old, edited);
    });
}

void PersonInfoSummaryViewController::writePerson(const CorvanPerson &old, const CorvanPerson &edited)
{
    // Guarded by the row as it was when the editor opened: a change made
    // meanwhile on another workstation is not overwritten.
    if (edited == old)
        return;
    // Asked after the comparison above, so closing an editor without changes raises no permission
    // alert.
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Edit))
        return;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    // Success ends here without a message. A missing query source and a refused update both go on
    // to the alert below.
    if (queries && queries->updateExistingPerson(old, edited, &error))
        return;
    AlertPresenter::Alert alert;
    alert.messageText = text("executionErrorTitle");
    alert.informativeText = text("commandCouldNotBeCompleted");
    AlertPresenter::shared().runModal(alert);
}

void PersonInfoSummaryViewController::showUSInsuranceSettingsPanel(QWidget *sender)
{
    const std::optional<CorvanPerson> person = fetchedPerson();
    if (!person)
        return;
    // The sheet needs a window to attach to: that of the pressed button, or this view's own when
    // there is no sender.
    PersonInfoSummaryHost::shared().runInsuranceSettingsSheet(sender ? sender->window() : view()->window(),
                                                              *person);
}
