/*
 * Gathers a patient, a staff member, an expiry, a comment and charges in one sheet and stores them
 * together. The setters write to members or to the staff button and, apart from the comment's, end
 * in updateInterface(), which shows the state and emits canAcceptChanged. Much of the code also
 * runs before loadWindow() has made the widgets, hence the null tests. Accepting goes through
 * canAccept() and saveToDatabase(), and the sheet closes when both succeed. resetPanel() brings
 * the sheet back to an empty quote with a fresh expiry.
 */
#include "quotes/QuoteEntryPanelController.h"

#include "access/CorvanQueries.h"
#include "contacts/PersonSmallContactViewController.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "quotes/QuoteChargeEntryTableViewController.h"
#include "quotes/QuoteScreensHost.h"
#include "quotes/QuoteText.h"
#include "records/CorvanQuote.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/KRViewController.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/StaffPickerButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using EntryPanel = QuoteEntryPanelController;

using QuoteText::SecondsPerMonth;

EntryPanel::QuoteEntryPanelController(QObject *parent)
    : QuoteChargeAddingSheet(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{ }

EntryPanel::~QuoteEntryPanelController()
{
    deleteEmbeddedViewController(m_list);
    deleteEmbeddedViewController(m_header);
}

void EntryPanel::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("QuoteEntryPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 10, 12, 10);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    const auto label = [&] {
        auto *made = new QLabel(panel);
        made->setTextFormat(Qt::PlainText);
        return made;
    };
    m_header = create<PersonSmallContactViewController>();
    connect(m_header, &ContactInfoViewController::contactChanged, this, &EntryPanel::updateInterface);
    m_patientLabel = label();
    m_patientLabel->setObjectName(QStringLiteral("patientLabel"));
    form->addRow(m_patientLabel, m_header->view());
    m_staffLabel = label();
    m_staffButton = new StaffPickerButton(panel);
    m_staffButton->setObjectName(QStringLiteral("staffButton"));
    m_staffButton->setShowOnlyActiveStaff(true);
    m_staffButton->setCanSelectNilValue(false);
    m_staffButton->setUp();
    form->addRow(m_staffLabel, m_staffButton);
    m_expiryLabel = label();
    m_expiryButton = new DatePickerButton(panel);
    m_expiryButton->setObjectName(QStringLiteral("expiryButton"));
    m_expiryButton->setCanSelectNilValue(false);
    m_expiryButton->setCanSelectTimeValue(false);
    form->addRow(m_expiryLabel, m_expiryButton);
    m_commentLabel = label();
    m_commentField = new QLineEdit(panel);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    form->addRow(m_commentLabel, m_commentField);
    layout->addLayout(form);

    addChargeButtons(layout);
    m_list = create<QuoteChargeEntryTableViewController>();
    layout->addWidget(m_list->view(), 1);
    // canAccept() is asked again at the click, and saveToDatabase() runs only if it agrees. Code 1
    // is reported after a completed save; otherwise the sheet stays open.
    addSheetButtons(layout, [this] {
        if (canAccept() && saveToDatabase())
            closeWithCode(1);
    });

    connect(m_staffButton, &StaffPickerButton::currentButtonTitleChanged, this, &EntryPanel::updateInterface);
    // updateInterface() sets this button's date itself, so changes arriving while m_updating is
    // set are not the user's and are dropped. An invalid date is ignored too, which keeps the last
    // expiry.
    connect(m_expiryButton, &DatePickerButton::dateValueChanged, this, [this] {
        if (!m_updating && m_expiryButton->dateValue().isValid())
            setExpiryDate(m_expiryButton->dateValue());
    });
    // textEdited reports typing but not clear() or setText(), so code that empties the field must
    // reset m_comment as well. Erasing the whole text gives no comment rather than an empty one.
    connect(m_commentField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        setComment(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
    });
    connect(m_list, &KRTableViewController::itemsChanged, this, &EntryPanel::updateInterface);
    panel->resize(820, 620);
    // The language is applied again now that the labels exist; a call before this point could set
    // no titles.
    setCurrentLanguageCode(currentLanguageCode());
    refreshInterface();
}

void EntryPanel::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // A null productButton() stands for a window that is not built yet. The base has already
    // received the code by then, and loadWindow() repeats the call.
    if (!productButton())
        return;
    window()->setWindowTitle(text("quote"));
    m_patientLabel->setText(text("patientLabel") + QStringLiteral(":"));
    m_staffLabel->setText(text("staffLabel") + QStringLiteral(":"));
    m_expiryLabel->setText(text("expiresLabel") + QStringLiteral(":"));
    m_commentLabel->setText(text("commentLabel") + QStringLiteral(":"));
    setChargeButtonTitles();
    updateInterface();
}

void EntryPanel::refreshInterface()
{
    KRWindowController::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    // Runs when either count changes. The billing rule is applied before the interface is updated,
    // so the update already sees its effect.
    const auto changed = [this] {
        applyBillingRule();
        updateInterface();
    };
    // Without a connection a null query is handed over in place of the count query.
    followQuery(m_priceListQuery, queries ? queries->typedAvailablePriceListItemCount().query() : nullptr,
                changed);
    followQuery(m_packageQuery,
                queries ? queries->typedAvailablePriceListPackageItemCount().query() : nullptr, changed);
    // The patient's doctor again as the staff member.
    setCurrentPerson(std::optional<CorvanPerson>(m_currentPerson));
    followBillingRule(queries, [this] { updateInterface(); });
}

void EntryPanel::resetPanel()
{
    KRWindowController::resetPanel();
    refreshInterface();
    if (m_list)
        m_list->removeAllCharges();
    // A negative preference counts as 0, which makes the quote expire at the moment of the reset.
    // Months have a fixed length of 30 days: 3 months from 1 March 10:00 are 90 days, so 30 May,
    // not 1 June.
    const qint64 months = std::max<qint64>(QuoteScreensHost::shared().defaultQuoteExpiryMonthsInterval(), 0);
    setExpiryDate(m_clock().addSecs(months * SecondsPerMonth));
    // Member and field are emptied separately, because clearing the field does not reach
    // setComment().
    m_comment.reset();
    if (m_commentField)
        m_commentField->clear();
    setCurrentPerson(std::nullopt);
}

void EntryPanel::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // A refresh also comes through here with the same patient, so a staff member picked by hand
    // gives way to the patient's doctor again.
    m_currentPerson = person;
    // The header gets the address of the member, not of the parameter, which may be a temporary
    // that ends with the call.
    if (m_header)
        m_header->setCurrentContact(person ? &*m_currentPerson : nullptr);
    if (person && person->doctorID) {
        // The row ID is enough, since setCurrentStaff() reads nothing else of the record.
        CorvanStaff doctor;
        doctor.rowID = person->doctorID;
        setCurrentStaff(doctor);
    } else {
        setCurrentStaff(std::nullopt);
    }
    updateInterface();
}

std::optional<CorvanPerson> EntryPanel::fetchedPerson() const
{
    const CorvanPerson *fetched = m_header ? m_header->fetchedPerson() : nullptr;
    // The header's record counts only if it is the current patient's. With patient 12 set while
    // the header still holds 7, the answer is none, so a quote cannot be accepted or stored for
    // the wrong patient.
    if (!fetched || !m_currentPerson || fetched->rowID != m_currentPerson->rowID)
        return std::nullopt;
    return *fetched;
}

std::optional<CorvanStaff> EntryPanel::currentStaff() const
{
    return m_staffButton ? m_staffButton->currentStaff() : std::nullopt;
}

void EntryPanel::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    if (m_staffButton)
        m_staffButton->setCurrentStaffRowID(staff && staff->rowID ? std::optional<qint64>(*staff->rowID)
                                                                  : std::nullopt);
    updateInterface();
}

QString EntryPanel::staffButtonTitle() const
{
    // The title stays empty until the patient has been read, even if the button already has a
    // staff member.
    if (!fetchedPerson() || !m_staffButton)
        return QString();
    return m_staffButton->currentButtonTitle();
}

void EntryPanel::setExpiryDate(const QDateTime &date)
{
    m_expiryDate = date;
    updateInterface();
}

QString EntryPanel::expiryDateString() const
{
    if (!m_expiryDate.isValid())
        return text("expiryDateUnknownTitle");
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {text("expiresLabel"), KRDataToString::mediumStyleDateStringForDate(
                                   m_expiryDate, LocalizedStrings::sharedInstance()->currentLanguageCode())});
}

void EntryPanel::setComment(const std::optional<QString> &comment)
{
    m_comment = comment;
}

bool EntryPanel::hasPriceListItems() const
{
    return firstCount(m_priceListQuery, "available") > 0;
}

bool EntryPanel::hasPriceListPackageItems() const
{
    return firstCount(m_packageQuery, "available") > 0;
}

bool EntryPanel::canAccept() const
{
    // Needs a patient read from the database, a staff member with a row ID, a valid expiry and at
    // least one charge. The comment is optional.
    const std::optional<CorvanStaff> staff = currentStaff();
    return fetchedPerson() && staff && staff->rowID && m_expiryDate.isValid() && m_list
           && !m_list->items().isEmpty();
}

void EntryPanel::updateInterface()
{
    // Setting the button's date below can signal back into this method. The flag makes such a
    // nested call return at once, and the outer call still emits the change at its end.
    if (!productButton() || m_updating)
        return;
    m_updating = true;
    m_expiryButton->setDateValue(m_expiryDate);
    // The text is set after the date, so the title with the expiry label is what remains on the
    // button.
    m_expiryButton->setText(expiryDateString());
    const std::optional<CorvanStaff> staff = currentStaff();
    const QColor normal = window()->palette().color(QPalette::WindowText);
    const QColor missing = CorvanColors::corvanLabelMissingEssentialDataColor();
    // These three labels turn to the missing colour while their value is absent. An empty charge
    // list also prevents accepting but has no label here.
    const std::pair<QLabel *, bool> essentials[] = {{m_patientLabel, fetchedPerson().has_value()},
                                                    {m_staffLabel, staff && staff->rowID},
                                                    {m_expiryLabel, m_expiryDate.isValid()}};
    for (const auto &[label, present] : essentials) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, present ? normal : missing);
        label->setPalette(palette);
    }
    m_updating = false;
    // Emitted after the flag is cleared, so a listener that changes the panel gets a full update
    // of its own.
    emit canAcceptChanged();
}

void EntryPanel::runAlert(const char *title, const char *message)
{
    AlertPresenter::Alert alert;
    alert.messageText = text(title);
    alert.informativeText = text(message);
    AlertPresenter::shared().runModal(alert);
}

void EntryPanel::cancelAndShowPriceLists()
{
    // The sheet closes with 0, unlike the 1 of a save, before the price lists open. The host's
    // function may be unset, and then closing is all that happens.
    closeWithCode(0);
    if (const auto &show = QuoteScreensHost::shared().showPriceListPanel)
        show();
}

QuoteChargeListController *EntryPanel::chargeList() const
{
    return m_list;
}

void EntryPanel::showProductPriceListPickerPopover(QWidget *sender)
{
    if (!sender || !m_list)
        return;
    if (!hasPriceListItems()) {
        runAlert("priceListsAreEmptyTitle", "emptyPriceListsSuggestSetupAlert");
        cancelAndShowPriceLists();
        return;
    }
    QuoteChargeAddingSheet::showProductPriceListPickerPopover(sender);
}

void EntryPanel::showPackagePickerPopover(QWidget *sender)
{
    if (!sender || !m_list)
        return;
    // Packages have their own count: with price-list items but no packages, the alert appears and
    // the sheet stays open.
    if (!hasPriceListPackageItems()) {
        runAlert("priceListPackagesAreEmptyTitle", "emptyPriceListPackagesSuggestSetupAlert");
        // With price-list items there is still something to add here.
        if (!hasPriceListItems())
            cancelAndShowPriceLists();
        return;
    }
    QuoteChargeAddingSheet::showPackagePickerPopover(sender);
}

bool EntryPanel::saveToDatabase()
{
    CorvanQueries *queries = queriesInstance();
    const std::optional<CorvanPerson> person = fetchedPerson();
    const std::optional<CorvanStaff> staff = currentStaff();
    // The right is asked at the write, not only when the sheet opened.
    if (!queries || !m_list || !person || !staff || !QuoteScreensHost::shared().mayDeleteQuotes())
        return false;
    // Opened before the first insert, so the quote and its charges belong to one change. The
    // returns before commit() leave the scope uncommitted.
    QDTransactionScope scope(*queries);
    CorvanQuote quote;
    quote.patientID = person->rowID;
    quote.staffID = staff->rowID;
    // Only the day is stored: an expiry of 30 May 10:00 becomes 30 May.
    quote.expires = m_expiryDate.date();
    quote.comment = m_comment;
    // The quote goes in first because its charges need the row ID that the database gives it.
    const std::optional<CorvanQuote> inserted = queries->insertRowForQuote(quote);
    if (!inserted || !inserted->rowID)
        return false;
    bool failed = false;
    for (const auto &row : m_list->chargeRows()) {
        // The link to the new quote is set on a copy, so the entered row stays as it was if the
        // save fails.
        CorvanQuoteCharge charge = row->quoteCharge();
        charge.quoteID = inserted->rowID;
        // Every row is tried; one failure is enough to undo them all.
        if (!queries->insertRowForQuoteCharge(charge))
            failed = true;
    }
    if (failed) {
        scope.rollback();
        return false;
    }
    if (!scope.commit())
        return false;
    // The list is emptied only after the commit; on any earlier return the charges remain for
    // another attempt.
    m_list->removeAllCharges();
    return true;
}
