/*
 * Composes a text message to one of a contact's numbers and sends it through a gateway, or builds
 * the link for the desktop's program. Rows of two queries become the recipient list, with numbers
 * put into international form by the manager; the chosen recipient and gateway then help decide
 * whether Send is on. The manager's settingsChanged refills the gateways and refreshes the
 * recipients, since both depend on its settings. The widgets exist from loadView on, so several
 * methods test for null first.
 */
#include "contacts/SMSSenderViewController.h"

#include "access/CorvanLocationResult.h"
#include "access/CorvanQueries.h"
#include "contacts/ContactTexts.h"
#include "contacts/PersonSearchHost.h"
#include "contacts/SMSSenderPopoverController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "messaging/KRSMSSenderManager.h"
#include "messaging/TextGatewaySettingsPanelController.h"
#include "records/CorvanAddress.h"
#include "records/CorvanMessaging.h"
#include "records/CorvanPhone.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "uistrings/KRDataToString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

// QObject drops its connections in its own destructor, after this class's members are gone.
// Cutting this one here keeps a late settingsChanged from calling updateGateways on them.
SMSSenderViewController::~SMSSenderViewController()
{
    disconnect(m_managerConnection);
}

// Falls back to the shared manager when none was set, and also when the one set has been
// destroyed, since m_manager is a QPointer. The result is therefore not null.
KRSMSSenderManager *SMSSenderViewController::manager() const
{
    return m_manager ? m_manager.data() : &KRSMSSenderManager::sharedInstance();
}

void SMSSenderViewController::setManager(KRSMSSenderManager *manager)
{
    m_manager = manager;
    disconnect(m_managerConnection);
    // The parameter hides the method, hence this->manager(). Going through it means that a null
    // argument connects to the shared manager.
    m_managerConnection = connect(this->manager(), &KRSMSSenderManager::settingsChanged, this,
                                  &SMSSenderViewController::updateGateways);
    updateGateways();
}

void SMSSenderViewController::loadView()
{
    // The base has to run first: the form and view layouts used below come from it.
    ContactMessageSenderViewController::loadView();
    m_gatewayLabel = new QLabel(view());
    m_gatewayButton = new QComboBox(view());
    formLayout()->insertRow(1, m_gatewayLabel, m_gatewayButton);
    m_numbersOnlyLabel = new QLabel(view());
    m_numbersOnlyLabel->setWordWrap(true);
    m_numbersOnlyLabel->hide();
    formLayout()->insertRow(2, QString(), m_numbersOnlyLabel);
    m_calendarFileButton = new QCheckBox(view());
    m_calendarFileButton->hide();
    // One row under the message for the gateway settings, the calendar
    // file and the progress of a send.
    auto *tools = new QHBoxLayout;
    m_settingsButton = new QPushButton(view());
    // In a dialog, an auto-default button could be pressed by the Return key and open the settings
    // unasked.
    m_settingsButton->setAutoDefault(false);
    tools->addWidget(m_settingsButton);
    tools->addWidget(m_calendarFileButton, 1);
    tools->addWidget(makeProgressBar());
    // Inserts before the last item of the view layout: with four items the row takes index 3 and
    // the old last one moves to 4.
    viewLayout()->insertLayout(viewLayout()->count() - 1, tools);
    connect(m_settingsButton, &QPushButton::clicked, this, &SMSSenderViewController::showWayOutSettings);
    // Both menus feed canSend, the gateway by its index and the recipient by being an account or
    // not, so a change in either has to refresh the button.
    connect(m_gatewayButton, &QComboBox::currentIndexChanged, this,
            &SMSSenderViewController::updateSendButton);
    connect(recipientButton(), &QComboBox::currentIndexChanged, this,
            &SMSSenderViewController::updateSendButton);
    // setManager may have connected before the view was loaded; a second connection would run
    // updateGateways twice for one change.
    if (!m_managerConnection)
        m_managerConnection = connect(manager(), &KRSMSSenderManager::settingsChanged, this,
                                      &SMSSenderViewController::updateGateways);
    retranslateSMS();
    updateGateways();
}

void SMSSenderViewController::updateOfficeRegion()
{
    // Once per manager: the office's country is that of the first of its
    // locations' addresses that names one.
    CorvanQueries *queries = queriesInstance();
    // Stops when there is nothing to read from, when the manager already has a region, or when
    // this same queries object was read before.
    if (!queries || !manager()->officeRegion().isEmpty() || m_officeRegionReadFrom == queries)
        return;
    // Noted before the reading starts, so a read that finds no country is not repeated for the
    // next contact either. Another queries object is read afresh.
    m_officeRegionReadFrom = queries;
    const std::shared_ptr<QDQuery> locations = queries->allLocationRows();
    QDError error;
    // A missing query and a failed one both end as no rows, which leaves the region unset without
    // an alert.
    const std::optional<QDResultList> rows =
        locations ? locations->executeWithAvailableSessionUsingError(&error) : std::nullopt;
    for (const std::shared_ptr<QDResult> &row : rows.value_or(QDResultList())) {
        const auto *location = dynamic_cast<const CorvanLocationResult *>(row.get());
        if (!location || !location->location())
            continue;
        const std::shared_ptr<QDQuery> addresses =
            KRContactManager::contactAddressViewDataQueryWithContact(&*location->location());
        const std::optional<QDResultList> found =
            addresses ? addresses->executeWithAvailableSessionUsingError(&error) : std::nullopt;
        for (const std::shared_ptr<QDResult> &each : found.value_or(QDResultList()))
            if (const std::unique_ptr<CorvanAddress> address =
                    KRContactManager::corvanAddressFromContactAddressViewDataWithContactFetchResult(
                        each.get());
                address && address->country && !address->country->trimmed().isEmpty()) {
                manager()->setOfficeRegion(*address->country);
                // The manager decides whether the country's text gives a region. If it is still
                // empty after the call, the search goes on with the next address.
                if (!manager()->officeRegion().isEmpty())
                    return;
            }
    }
}

bool SMSSenderViewController::loadWithContact(const CorvanContact *contact)
{
    // The region comes before the base loads the contact, because numbers typed without a country
    // code need it for their international form. It is left alone while a send is under way.
    if (!isSending())
        updateOfficeRegion();
    const bool loaded = ContactMessageSenderViewController::loadWithContact(contact);
    // Checked again whatever the base returned, so a box cleared for one contact does not stay
    // cleared for the next.
    m_calendarFileButton->setChecked(true);
    return loaded;
}

// The switch between the two ways out: with true the composer sends by gateway and shows the
// gateway menu, with false replyTo is empty and send does nothing.
bool SMSSenderViewController::sendsItself() const
{
    return manager()->messagesApplicationAlreadyLaunched();
}

void SMSSenderViewController::updateGateways()
{
    // setManager may call this before loadView has made the menu; loadView calls it again at its
    // end.
    if (!m_gatewayButton)
        return;
    // The choice is kept by name, since positions shift. With B chosen, a new list of B and C
    // selects B at index 0; a list of A and C no longer has it and falls back to A. An empty list
    // leaves the index at -1, which canSend turns down when a gateway is needed.
    const QString chosen = m_gatewayButton->currentText();
    m_gatewayButton->clear();
    m_gatewayButton->addItems(manager()->enabledMessagesServices());
    const int index = m_gatewayButton->findText(chosen);
    m_gatewayButton->setCurrentIndex(index >= 0 ? index : 0);
    m_gatewayLabel->setVisible(sendsItself());
    m_gatewayButton->setVisible(sendsItself());
    // The numbers' international form is the manager's.
    recipientsDidUpdate();
}

void SMSSenderViewController::attachmentsChanged()
{
    if (!m_calendarFileButton)
        return;
    // The box concerns the first attachment alone: its name is the tooltip and send passes that
    // file.
    m_calendarFileButton->setVisible(!attachments().isEmpty());
    m_calendarFileButton->setText(contactCatalogueText("attachCalendarFileLabel"));
    m_calendarFileButton->setToolTip(attachments().isEmpty() ? QString()
                                                             : QFileInfo(attachments().first()).fileName());
}

void SMSSenderViewController::showWayOutSettings()
{
    openWayOutSettings<TextGatewaySettingsPanelController>(m_manager.data(), m_gatewayButton);
}

// With no recipient chosen this is false, so the numbers-only note stays hidden.
bool SMSSenderViewController::chosenTargetIsAccount() const
{
    const std::optional<Recipient> chosen = chosenRecipient();
    return chosen && chosen->account;
}

bool SMSSenderViewController::canSend() const
{
    if (!ContactMessageSenderViewController::canSend())
        return false;
    // The gateways, and the desktop's text-message link, reach phone
    // numbers only: a messaging account is listed, and the composer says
    // why it cannot be sent to.
    if (chosenTargetIsAccount())
        return false;
    // A gateway has to be selected only when the composer sends by itself; for the desktop link an
    // empty menu is no obstacle.
    return !m_gatewayButton || !sendsItself() || m_gatewayButton->currentIndex() >= 0;
}

void SMSSenderViewController::updateSendButton()
{
    // The base updates the button first; the note then follows the same choice of recipient, so
    // the two change together.
    ContactMessageSenderViewController::updateSendButton();
    if (m_numbersOnlyLabel)
        m_numbersOnlyLabel->setVisible(chosenTargetIsAccount());
}

QString SMSSenderViewController::replyTo() const
{
    return m_gatewayButton && sendsItself() ? m_gatewayButton->currentText() : QString();
}

void SMSSenderViewController::send()
{
    // The message check comes last, so it does not run when sending is impossible anyway.
    if (!sendsItself() || !canSend() || !verifyMessageBeforeSending(true))
        return;
    // A number that cannot be read as a phone number is said as such
    // before anything goes out: without a country code it is read in the
    // region of local numbers, which may be set nowhere.
    const QString number = recipientButton()->currentData().toString();
    // targetForSentTo leaves an unreadable number as typed, so the target may still fail here.
    // With no region set, "555 0100" gets the alert about the missing region, while a bad number
    // starting with + gets the plain one, as a region would not help it.
    if (!manager()->e164Number(number)) {
        AlertPresenter::Alert alert;
        alert.messageText = contactCatalogueText("numberNotValidTitle");
        alert.informativeText = PlaceholderFormatter::format(
            contactCatalogueText(manager()->region().isEmpty() && !number.trimmed().startsWith(u'+')
                                     ? "numberWithoutRegionAlert"
                                     : "numberNotValidAlert"),
            {number});
        alert.buttonTitles = {contactCatalogueText("ok")};
        AlertPresenter::shared().runModal(alert);
        return;
    }
    // Taken once and copied into the callback, so what sendingFinished records is what was handed
    // to the manager, even if the fields have changed since.
    const SentMessage taken = messageToSend();
    // Set before the manager is called, so a result that comes back at once finds the composer
    // already sending.
    setSending(true);
    // The composer may be gone before the gateway answers; the guard is then null and the result
    // is dropped.
    QPointer<SMSSenderViewController> guard(this);
    // An unchecked box and a missing attachment both give an empty path, as value(0) of an empty
    // list is a null string.
    const QString calendarFile = m_calendarFileButton->isChecked() ? attachments().value(0) : QString();
    manager()->sendSMSMessage(taken.replyTo, taken.sentTo, taken.text, calendarFile,
                              [guard, taken](const TextSendResult &result) {
                                  if (guard)
                                      guard->sendingFinished(result.sent(), result.description, taken);
                              });
}

void SMSSenderViewController::setCurrentLanguageCode(const QString &languageCode)
{
    ContactMessageSenderViewController::setCurrentLanguageCode(languageCode);
    retranslateSMS();
}

void SMSSenderViewController::retranslateSMS()
{
    // The gateway label stands for the widgets loadView makes. A language set before that is no
    // loss, since loadView calls this itself.
    if (!m_gatewayLabel)
        return;
    m_gatewayLabel->setText(contactCatalogueText("serviceTitle"));
    m_settingsButton->setText(contactCatalogueText("textGatewaySettingsTitle"));
    m_numbersOnlyLabel->setText(contactCatalogueText("textGatewayNumbersOnlyLabel"));
    // Sets the calendar box's text, which is kept there with its visibility and tooltip.
    attachmentsChanged();
}

// The order matters: recipientsFromQueries reads phones at index 0 and messaging accounts at index
// 1.
QList<std::shared_ptr<QDQuery>> SMSSenderViewController::recipientsQueries(const CorvanContact *contact) const
{
    return {KRContactManager::contactPhoneViewDataQueryWithContact(contact),
            KRContactManager::contactMessagingViewDataQueryWithContact(contact)};
}

QList<ContactMessageSenderViewController::Recipient>
SMSSenderViewController::recipientsFromQueries(const QList<std::shared_ptr<QDQuery>> &queries) const
{
    // First the phones that can receive text messages (iPhone and mobile),
    // then every messaging account, each group by its type.
    std::vector<std::unique_ptr<CorvanPhone>> phones;
    // A missing query, or one without results, counts as an empty group, so accounts can still be
    // listed when there are no phones.
    if (!queries.isEmpty())
        for (const std::shared_ptr<QDResult> &row : queries.at(0)->results().value_or(QDResultList()))
            if (std::unique_ptr<CorvanPhone> phone =
                    KRContactManager::corvanPhoneFromContactPhoneViewDataWithContactFetchResult(row.get());
                phone && phone->type && (*phone->type == 3 || *phone->type == 4))
                phones.push_back(std::move(phone));
    // Stable, so phones of one type keep the order of the query: types 4, 3, 4 become 3, then the
    // first 4, then the second. The filter above has dropped phones without a type, so both can be
    // read.
    std::stable_sort(phones.begin(), phones.end(),
                     [](const auto &a, const auto &b) { return *a->type < *b->type; });
    std::vector<std::unique_ptr<CorvanMessaging>> accounts;
    if (queries.size() > 1)
        for (const std::shared_ptr<QDResult> &row : queries.at(1)->results().value_or(QDResultList()))
            if (std::unique_ptr<CorvanMessaging> account =
                    KRContactManager::corvanMessagingFromContactMessagingViewDataWithContactFetchResult(
                        row.get()))
                accounts.push_back(std::move(account));
    std::stable_sort(accounts.begin(), accounts.end(), [](const auto &a, const auto &b) {
        // An account may lack a type; the smallest integer stands in and puts it before the typed
        // ones.
        return a->type.value_or(std::numeric_limits<qint32>::min())
               < b->type.value_or(std::numeric_limits<qint32>::min());
    });
    QList<Recipient> recipients;
    for (const std::unique_ptr<CorvanPhone> &phone : phones) {
        // Uses the same link builder as linkFor, with no text, to leave out numbers that could not
        // be addressed even from the desktop.
        if (!phone->number || !MessageLinks::smsUrl(*phone->number, QString()).isValid())
            continue;
        // The type in the catalogue's default language, whatever the
        // composer's; the number formatted when the office formats numbers.
        const std::optional<QString> label = KRDataToString::prefixedStringForCorvanPhone(
            *phone, QString(), PersonSearchHost::shared().automaticallyFormatPhoneNumbersPreference());
        const QString number = phone->number->trimmed();
        if (!label)
            continue;
        // The text goes to the number in its international form, and that
        // is the number the confirmation records; a number that has none is
        // kept as typed, for the gateway to refuse and the desktop's link.
        recipients.append({*label, targetForSentTo(number)});
    }
    for (const std::unique_ptr<CorvanMessaging> &account : accounts) {
        const std::optional<QString> label =
            KRDataToString::prefixedStringForCorvanMessaging(*account, QString());
        const QString userName = account->username.value_or(QString()).trimmed();
        if (!label || userName.isEmpty())
            continue;
        // The third value marks the recipient as an account, which is what chosenTargetIsAccount
        // reads to keep Send off.
        recipients.append({*label, userName, true});
    }
    return recipients;
}

QString SMSSenderViewController::targetForSentTo(const QString &sentTo) const
{
    // When the manager finds no international form the text comes back unchanged; send tests the
    // number again before using a gateway.
    return manager()->e164Number(sentTo).value_or(sentTo);
}

// The subject is ignored, as a text message has none.
QUrl SMSSenderViewController::linkFor(const QString &target, const QString &, const QString &message) const
{
    return MessageLinks::smsUrl(target, message);
}
