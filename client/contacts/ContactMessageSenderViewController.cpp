/*
 * Runs the composer of one message: it lists the contact's recipients, chooses which page to show,
 * builds the link and handles the answer to a send. loadWithContact() empties everything and
 * starts the recipient queries; setConfirmedAppointment() must come after it and adds the earlier
 * confirmations. Updates of the recipients go through recipientsDidUpdate(), which rebuilds the
 * list and then calls updateViewStatus() to choose the page. A send works on a SentMessage
 * snapshot while m_sending locks the fields, and sendingFinished() unlocks them, records the
 * confirmation and closes. m_server counts changes of server, so that a late answer is not
 * recorded on the wrong one.
 */
#include "contacts/ContactMessageSenderViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactAlerts.h"
#include "contacts/ContactTexts.h"
#include "contacts/KRPersonViewPanelController.h"
#include "database/QDQuery.h"
#include "messaging/MessagingStateViews.h"
#include "records/CorvanAppointmentEmail.h"
#include "records/CorvanContact.h"
#include "results/CorvanAppointmentEmailRowsWithAppointmentIDResult.h"
#include "results/CorvanAppointmentEmailRowsWithPatientIDResult.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "ui/SheetButtons.h"
#include "uicontrols/Globals.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace MessageLinks {

namespace {

QByteArray encoded(const QString &text)
{
    // Only the unreserved characters stay as they are.
    return QUrl::toPercentEncoding(text);
}

QString withCrLf(QString text)
{
    // All line ends are first brought to a single LF. Replacing LF directly would turn an existing
    // CR LF into CR CR LF. So "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

QUrl mailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    // "@" is exempt from the encoding so that the address keeps its usual form; a comma becomes
    // "%2C" and a question mark "%3F", so neither can end the address.
    QByteArray link = "mailto:" + QUrl::toPercentEncoding(trimmed, "@");
    QList<QByteArray> fields;
    if (!subject.isEmpty())
        fields << "subject=" + encoded(subject);
    if (!body.isEmpty())
        fields << "body=" + encoded(withCrLf(body));
    // The "?" is added only when a field follows; an address without subject and text gives a
    // plain "mailto:" link.
    if (!fields.isEmpty())
        link += '?' + fields.join('&');
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

QUrl smsUrl(const QString &number, const QString &body)
{
    // A "+" counts only while nothing has been kept yet, and digits outside ASCII are dropped, so
    // the later toLatin1() loses nothing. "+49 (30) 12-3" gives "+4930123", and "00+49" gives
    // "0049".
    QString digits;
    for (const QChar c : number.trimmed())
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('+') && digits.isEmpty() && !digits.startsWith(QLatin1Char('+')))
            digits += c;
    if (digits.isEmpty() || digits == QLatin1String("+"))
        return QUrl();
    QByteArray link = "sms:" + digits.toLatin1();
    if (!body.isEmpty())
        link += "?body=" + encoded(withCrLf(body));
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

} // namespace MessageLinks

ContactMessageSenderViewController::ContactMessageSenderViewController(QObject *parent)
    : KRViewController(parent)
{ }

ContactMessageSenderViewController::~ContactMessageSenderViewController()
{
    // The queries are shared pointers that others may hold as well, so they are stopped explicitly
    // and not just released.
    for (const std::shared_ptr<QDQuery> &query : std::as_const(m_recipientsQueries))
        query->stop();
    removeOwnedAttachments();
}

void ContactMessageSenderViewController::loadView()
{
    QWidget *view = this->view();
    // The message page must be the first one added: the page's index in the stack is the value of
    // its StateView, and Message is 0.
    m_stack = new QStackedLayout(view);
    auto *messagePage = new QWidget(view);
    m_stack->addWidget(messagePage);
    auto *layout = new QVBoxLayout(messagePage);
    m_layout = layout;
    layout->setContentsMargins(14, 12, 14, 10);
    m_titleLabel = boldLabel(view);
    layout->addWidget(m_titleLabel);
    auto *form = new QFormLayout;
    m_form = form;
    m_toLabel = new QLabel(view);
    m_recipientButton = new QComboBox(view);
    // The width follows the minimum contents length, not the entries, so the composer keeps its
    // size when recipients arrive or change.
    m_recipientButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_recipientButton->setMinimumContentsLength(24);
    form->addRow(m_toLabel, m_recipientButton);
    m_subjectLabel = new QLabel(view);
    m_subjectField = new QLineEdit(view);
    form->addRow(m_subjectLabel, m_subjectField);
    layout->addLayout(form);
    m_messageLabel = new QLabel(view);
    layout->addWidget(m_messageLabel);
    m_messageView = new QPlainTextEdit(view);
    m_messageView->setTabChangesFocus(true);
    m_messageView->setMinimumSize(360, 140);
    layout->addWidget(m_messageView, 1);
    const SheetButtons buttons = SheetButtons::add(
        layout, this, [this] { send(); }, [this] { cancel(m_cancelButton); });
    m_sendButton = buttons.accept;
    m_cancelButton = buttons.cancel;
    if (!hasSubject()) {
        // The title says "Message" already.
        m_subjectLabel->hide();
        m_subjectField->hide();
        m_messageLabel->hide();
    }
    // Must come before retranslate(), which writes to the labels and buttons of the state pages
    // without checking them.
    buildStateViews();
    view->resize(view->sizeHint().expandedTo(QSize(400, 0)));
    // activated fires only for a choice by the person, unlike currentIndexChanged. The selection
    // that recipientsDidUpdate() sets itself therefore never overwrites m_chosenTarget.
    connect(m_recipientButton, &QComboBox::activated, this,
            [this] { m_chosenTarget = m_recipientButton->currentData().toString(); });
    retranslate();
    updateSendButton();
}

void ContactMessageSenderViewController::buildStateViews()
{
    // In the order of StateView, after the message itself.
    m_stateTexts = {nullptr};
    // Appends a page and its label together, so that one StateView value finds both the page in
    // m_stack and the text in m_stateTexts. The null entry put in first stands for the message
    // page, which has no such label. The calls below must keep the order of the enum: Launch is 1
    // and AlreadySent is 5.
    const auto add = [this](const QList<QPushButton *> &buttons) {
        QLabel *text = nullptr;
        m_stack->addWidget(MessagingStateViews::statePage(view(), text, buttons));
        m_stateTexts.append(text);
    };
    m_launchSettings = new QPushButton;
    m_desktopButton = new QPushButton;
    add({m_launchSettings, m_desktopButton});
    m_testLogin = new QPushButton;
    m_privacySettings = new QPushButton;
    add({m_testLogin, m_privacySettings});
    add({});
    m_editContact = new QPushButton;
    add({m_editContact});
    // The flag may have been set before the view was built, when there was no button to hide.
    m_editContact->setVisible(!m_hideEditContact);
    m_notAnother = new QPushButton;
    m_sendAnother = new QPushButton;
    add({m_notAnother, m_sendAnother});
    m_stateTexts.at(int(StateView::AlreadySent))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_launchSettings, &QPushButton::clicked, this, [this] { showWayOutSettings(); });
    connect(m_privacySettings, &QPushButton::clicked, this, [this] { showWayOutSettings(); });
    connect(m_desktopButton, &QPushButton::clicked, this, &ContactMessageSenderViewController::handToDesktop);
    connect(m_testLogin, &QPushButton::clicked, this, [this] { testWayOutLogin(); });
    connect(m_editContact, &QPushButton::clicked, this,
            &ContactMessageSenderViewController::showPersonViewPanel);
    connect(m_sendAnother, &QPushButton::clicked, this,
            &ContactMessageSenderViewController::sendAnotherAppointmentEmail);
    connect(m_notAnother, &QPushButton::clicked, this, [this] { cancel(m_notAnother); });
}

QWidget *ContactMessageSenderViewController::stateView(StateView state) const
{
    return m_stack ? m_stack->widget(int(state)) : nullptr;
}

QLabel *ContactMessageSenderViewController::stateTextLabel(StateView state) const
{
    // value() gives null when the list is still empty, so this can be asked before the view is
    // loaded.
    return state == StateView::Message ? nullptr : m_stateTexts.value(int(state));
}

// Can be called at any time; before loadView() it does nothing. It must run again after each
// change to the contact, the recipients, the way out or the confirmations, as the page is not
// derived anywhere else.
void ContactMessageSenderViewController::updateViewStatus()
{
    if (!m_stack)
        return;
    // Each test that holds replaces the choice: the last one wins.
    StateView state = StateView::Message;
    if (m_recipients.isEmpty())
        state = StateView::NoTarget;
    // Without a contact there are no recipients either, so this test has to follow the one above
    // to give the more exact reason.
    if (!m_contact)
        state = StateView::NoContact;
    if (!hasSendingAccount())
        state = StateView::Launch;
    // Stands after the test for a sending account and before the one for the setup. A confirmed
    // appointment therefore shows AlreadySent even without a sending account, but Launch when no
    // way out is set up and Privacy when its login has not passed.
    if (appointmentHasSentEmail() && !m_allowAnother)
        state = StateView::AlreadySent;
    if (!wayOutSetUp())
        state = StateView::Launch;
    else if (!wayOutAllowed())
        state = StateView::Privacy;
    m_state = state;
    // Filled in on each pass, since the newest confirmation or the language may have changed while
    // the page was the same.
    if (QLabel *info = stateTextLabel(StateView::AlreadySent))
        info->setText(lastAppointmentEmailInfo());
    m_stack->setCurrentIndex(int(state));
}

bool ContactMessageSenderViewController::setConfirmedAppointment(std::optional<qint32> appointmentID,
                                                                 std::optional<qint32> patientID)
{
    // The running send's answer belongs to the appointment held now. This refusal shows no alert,
    // unlike the one for a failed read.
    if (m_sending)
        return false;
    m_appointmentID = appointmentID;
    m_allowAnother = false;
    CorvanQueries *queries = queriesInstance();
    // Without an appointment the query is replaced by an empty one, so the confirmations of the
    // previous appointment no longer count.
    m_appointmentEmailQuery = queries && appointmentID
                                  ? queries->typedAppointmentEmailRowsWithAppointmentID(appointmentID)
                                  : QDTypedQuery<CorvanAppointmentEmailRowsWithAppointmentIDResult>();
    m_appointmentEmailQuery.onUpdate(this, [this](const auto &, const QDError &) { updateViewStatus(); });
    m_appointmentEmailQuery.start();
    m_patientEmailQuery = queries && appointmentID && patientID
                              ? queries->typedAppointmentEmailRowsWithPatientID(patientID)
                              : QDTypedQuery<CorvanAppointmentEmailRowsWithPatientIDResult>();
    // Read at once, so that the recipient chosen last for the patient is
    // chosen before the contact's addresses arrive.
    if (!m_patientEmailQuery.isNull()) {
        // execute() reads within this call, unlike the started queries, whose rows come through
        // onUpdate.
        QDError error;
        const auto rows = m_patientEmailQuery.execute(&error);
        if (!rows || !error.isNull()) {
            // The failed query is dropped, so newestSentTo() finds no rows and the list falls back
            // to its first entry. The appointment ID and the query for its own confirmations stay
            // as set above.
            m_patientEmailQuery = {};
            recipientsDidUpdate();
            CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
            return false;
        }
        // The last row is taken as the newest confirmation. One recorded without a recipient
        // leaves the choice empty, and recipientsDidUpdate() then falls back as for a patient
        // without confirmations.
        if (!rows->isEmpty())
            m_chosenTarget = rows->last()->appointmentEmail.sentTo.value_or(QString());
    }
    m_patientEmailQuery.onUpdate(this, [this](const auto &, const QDError &) { recipientsDidUpdate(); });
    m_patientEmailQuery.start();
    recipientsDidUpdate();
    return true;
}

std::optional<QString> ContactMessageSenderViewController::newestSentTo() const
{
    const auto rows = m_patientEmailQuery.rows();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->last()->appointmentEmail.sentTo;
}

bool ContactMessageSenderViewController::appointmentHasSentEmail() const
{
    const auto rows = m_appointmentEmailQuery.rows();
    // Rows not read yet count as no confirmation; the query's onUpdate runs updateViewStatus()
    // once they arrive.
    return rows && !rows->isEmpty();
}

QString ContactMessageSenderViewController::lastAppointmentEmailInfo() const
{
    const auto rows = m_appointmentEmailQuery.rows();
    if (!rows || rows->isEmpty())
        return QString();
    // Staff rows that are not available become an empty list, so the text is still built.
    const QList<CorvanStaff> staff = Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>());
    return PlaceholderFormatter::format(
        contactCatalogueText("reminderAlreadySentForAppointmentConfirmationAlert"),
        {KRDataToString::infoStringForAppointmentEmail(rows->last()->appointmentEmail, currentLanguageCode(),
                                                       staff)});
}

void ContactMessageSenderViewController::setHideSMSEmailCreationButton(bool hide)
{
    m_hideEditContact = hide;
    if (m_editContact)
        m_editContact->setVisible(!hide);
}

void ContactMessageSenderViewController::sendAnotherAppointmentEmail()
{
    // Holds for the current appointment only: loadWithContact() and setConfirmedAppointment() both
    // reset it.
    m_allowAnother = true;
    updateViewStatus();
}

void ContactMessageSenderViewController::removeOwnedAttachments()
{
    if (m_ownsAttachments)
        for (const QString &path : std::as_const(m_attachments))
            QFile::remove(path);
    // Cleared so that a second call, such as the destructor's after a send, does not try to delete
    // the same paths again. The list itself is left to the caller.
    m_ownsAttachments = false;
}

void ContactMessageSenderViewController::setAttachments(const QStringList &paths, bool owned)
{
    // Runs while m_attachments still names the old files. Setting the same list again keeps the
    // files and only updates who owns them. A different list deletes every owned file of the old
    // one, so it must not name any of those again.
    if (paths != m_attachments)
        removeOwnedAttachments();
    m_attachments = paths;
    m_ownsAttachments = owned;
    attachmentsChanged();
}

QWidget *ContactMessageSenderViewController::hostWindow() const
{
    QWidget *host = view()->window();
    // A popup is a window of its own, so window() stops at it; a sheet has to stand on the window
    // behind. The result is null for a popup without a parent, which callers must allow for.
    if (host->windowFlags().testFlag(Qt::Popup))
        host = host->parentWidget() ? host->parentWidget()->window() : nullptr;
    return host;
}

void ContactMessageSenderViewController::showPersonViewPanel()
{
    // The host and a copy of the contact are taken before cancel() closes the composer, so the
    // panel opened afterwards needs nothing from it.
    QWidget *host = hostWindow();
    const std::unique_ptr<CorvanContact> contact = m_contact ? m_contact->copy() : nullptr;
    cancel(m_editContact);
    if (host && contact)
        KRPersonViewPanelController::runEditingSheet(host, contact.get(), [](int) {});
}

bool ContactMessageSenderViewController::loadWithContact(const CorvanContact *contact)
{
    // Called for its effect: the fields cleared below exist only once loadView() has run.
    view();
    if (m_sending)
        return false;
    // The composer owns a copy, so the caller's contact need not outlive the call. Null is allowed
    // and leaves an empty composer, which abortActiveQueries() relies on.
    m_contact = contact ? contact->copy() : nullptr;
    m_subjectField->clear();
    m_messageView->clear();
    // A free message: no appointment, no earlier confirmation, no
    // recipient chosen yet.
    m_chosenTarget.clear();
    m_appointmentID.reset();
    // Cleared with the appointment. Whoever loads an appointment must therefore call
    // setAppointmentReload() after this method, not before.
    m_appointmentReload = {};
    m_allowAnother = false;
    m_appointmentEmailQuery = {};
    m_patientEmailQuery = {};
    setAttachments({});
    startRecipientsQuery();
    // The Send button carries the contact's name, so the texts are set again for each contact.
    retranslate();
    m_messageView->setFocus();
    return true;
}

void ContactMessageSenderViewController::startRecipientsQuery()
{
    for (const std::shared_ptr<QDQuery> &query : std::as_const(m_recipientsQueries)) {
        // Disconnected before stopping, so that a replaced query can no longer trigger
        // recipientsDidUpdate() with rows of the previous contact.
        disconnect(query.get(), nullptr, this, nullptr);
        query->stop();
    }
    m_recipientsQueries.clear();
    if (m_contact && queriesInstance())
        for (const std::shared_ptr<QDQuery> &query : recipientsQueries(m_contact.get()))
            if (query)
                m_recipientsQueries.append(query);
    // A separate loop, so that the list is complete before the first query starts:
    // recipientsDidUpdate() always passes the whole list on, not a part of it.
    for (const std::shared_ptr<QDQuery> &query : std::as_const(m_recipientsQueries)) {
        query->addListener(this, &ContactMessageSenderViewController::recipientsDidUpdate);
        query->start();
    }
    // Called directly as well, because without any query no update would ever come to clear the
    // old recipients.
    recipientsDidUpdate();
}

std::optional<ContactMessageSenderViewController::Recipient>
ContactMessageSenderViewController::chosenRecipient() const
{
    const int index = m_recipientButton ? m_recipientButton->currentIndex() : -1;
    // Entries of the box and of m_recipients match by index, since recipientsDidUpdate() fills one
    // from the other.
    if (index < 0 || index >= m_recipients.size())
        return std::nullopt;
    return m_recipients.at(index);
}

void ContactMessageSenderViewController::recipientsDidUpdate()
{
    // Rebuilds the box from scratch and then finds the selection by target, not by position. If B
    // was chosen in "A, B" and a new first entry X arrives, B is found at index 2. If B is gone,
    // the newest confirmation's recipient is tried and then index 0. m_chosenTarget keeps B all
    // the while, so B is selected again if it returns. Needs the view to be loaded.
    m_recipients =
        m_recipientsQueries.isEmpty() ? QList<Recipient>() : recipientsFromQueries(m_recipientsQueries);
    // The choice stays on the same address when the list changes; without
    // one, the patient's newest confirmation's recipient, else the first.
    m_recipientButton->clear();
    for (const Recipient &recipient : std::as_const(m_recipients))
        m_recipientButton->addItem(recipient.label, recipient.target);
    // The chosen target may come from a stored confirmation, so it goes through targetForSentTo()
    // to match the form used in the list.
    int index = m_chosenTarget.isEmpty() ? -1 : m_recipientButton->findData(targetForSentTo(m_chosenTarget));
    if (index < 0)
        if (const std::optional<QString> newest = newestSentTo())
            index = m_recipientButton->findData(targetForSentTo(*newest));
    // On an empty box index 0 does not exist and the current index stays -1, which messageUrl()
    // treats as no recipient.
    m_recipientButton->setCurrentIndex(index >= 0 ? index : 0);
    updateSendButton();
    updateViewStatus();
}

void ContactMessageSenderViewController::resetActiveQueries()
{
    KRViewController::resetActiveQueries();
    // The same server again: the appointment is loaded again, or the
    // contact alone, through the new data layer. A send that runs keeps
    // what it holds; only the recipients are read again then.
    if (m_sending) {
        if (m_contact)
            startRecipientsQuery();
    } else if (m_appointmentReload) {
        // Moved out before the call because loadWithContact() clears m_appointmentReload: a reload
        // that goes through it would otherwise destroy the function being run. The member is then
        // set to empty explicitly, as a moved-from function has no defined content. After a
        // success it holds only what the reload itself has set.
        const std::function<bool()> reload = std::move(m_appointmentReload);
        m_appointmentReload = {};
        if (!reload()) {
            // What is shown stays, its recipients read through the new
            // data layer, and the next connection tries again.
            m_appointmentReload = reload;
            startRecipientsQuery();
        }
    } else if (m_contact) {
        // loadWithContact() replaces m_contact, so a pointer to it would dangle for an override
        // that still reads its argument afterwards. The copy lives until the call returns.
        const std::unique_ptr<CorvanContact> contact = m_contact->copy();
        loadWithContact(contact.get());
    }
}

void ContactMessageSenderViewController::abortActiveQueries()
{
    KRViewController::abortActiveQueries();
    // A send running now went out from the server left behind: its record
    // belongs there, never to a row of the same ID here.
    ++m_server;
    // Another server: nothing of this one's records stays in the composer.
    if (!m_sending && m_stack) {
        // Must not be reached during a send, which loadWithContact() refuses. In that case only
        // the recipients are dropped below, and sendingFinished() empties the rest when the answer
        // comes.
        loadWithContact(nullptr);
        return;
    }
    for (const std::shared_ptr<QDQuery> &query : std::as_const(m_recipientsQueries)) {
        disconnect(query.get(), nullptr, this, nullptr);
        query->stop();
    }
    m_recipientsQueries.clear();
    // Without a loaded view there is no box to rebuild, and recipientsDidUpdate() does not check
    // for it.
    if (m_recipientButton)
        recipientsDidUpdate();
}

bool ContactMessageSenderViewController::canSend() const
{
    // Only the link decides here, so a missing subject or text does not disable Send;
    // verifyMessageBeforeSending() tells the person about those.
    return !m_sending && messageUrl().isValid();
}

QProgressBar *ContactMessageSenderViewController::makeProgressBar()
{
    m_progress = new QProgressBar(view());
    // A range of 0 to 0 makes Qt show a busy indicator without a percentage, as the length of a
    // send is not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(90);
    m_progress->hide();
    return m_progress;
}

ContactMessageSenderViewController::SentMessage ContactMessageSenderViewController::messageToSend() const
{
    // Copies everything by value when Send is pressed, so the record matches what went out even if
    // the recipients or the server change before the answer.
    SentMessage message;
    message.appointmentID = m_appointmentID;
    message.sentTo = m_recipientButton ? m_recipientButton->currentData().toString() : QString();
    message.replyTo = replyTo();
    // A text message is recorded under the subject "SMS", so that both kinds
    // count as a confirmation sent.
    message.subject = hasSubject() ? m_subjectField->text() : QStringLiteral("SMS");
    message.text = m_messageView->toPlainText();
    message.server = m_server;
    return message;
}

bool ContactMessageSenderViewController::recordConfirmation(const SentMessage &message) const
{
    // The server the send started from is gone: nothing is recorded here.
    CorvanQueries *queries = message.server == m_server ? queriesInstance() : nullptr;
    // Returns without an alert, since a free message has nothing to record.
    if (!message.appointmentID)
        return false;
    // Empty texts are stored as no value, not as empty strings.
    const auto orNone = [](const QString &text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    CorvanAppointmentEmail record;
    record.appointmentID = message.appointmentID;
    record.sentTo = orNone(message.sentTo);
    record.replyTo = orNone(message.replyTo);
    record.subject = orNone(message.subject);
    record.message = orNone(message.text);
    if (queries && queries->insertRowForAppointmentEmail(record))
        return true;
    // The message is out already: the person must not read this as "nothing
    // happened" and send it again.
    ContactAlerts::showExecutionError(contactCatalogueText("sentButNotRecordedAlert"));
    return false;
}

void ContactMessageSenderViewController::sendingFinished(bool sent, const QString &description,
                                                         const SentMessage &message)
{
    // Has to come first: loadWithContact(), which the guard below may call, refuses while
    // m_sending is set.
    setSending(false);
    // What the composer held belongs to the server left during the send.
    const auto emptyIfLeft = qScopeGuard([this, &message] {
        if (message.server != m_server)
            loadWithContact(nullptr);
    });
    if (!sent) {
        ContactAlerts::showExecutionError(contactCatalogueText("commandCouldNotBeCompleted")
                                          + QStringLiteral("\n\n") + description);
        return;
    }
    // The outcome is not looked at: the message is out, so the composer closes even when the
    // record failed, and recordConfirmation() has already told the person.
    if (message.appointmentID)
        recordConfirmation(message);
    accept(sendButton());
    // Deletes the owned files only now that the way out has taken the message; after a failure
    // they stay for another try.
    setAttachments({});
}

void ContactMessageSenderViewController::setSending(bool sending)
{
    // Set before anything else, since updateSendButton() at the end asks canSend(), which reads
    // it.
    m_sending = sending;
    if (m_progress)
        m_progress->setVisible(sending);
    // Every field but Send, which follows canSend. Cancel too: the send's
    // answer is recorded against what the composer holds, so it neither
    // closes nor loads another message until the answer came.
    for (QWidget *field : view()->findChildren<QWidget *>())
        if (field != m_sendButton && field != m_progress
            && (qobject_cast<QComboBox *>(field) || qobject_cast<QLineEdit *>(field)
                || qobject_cast<QPlainTextEdit *>(field) || qobject_cast<QPushButton *>(field)))
            field->setEnabled(!sending);
    updateSendButton();
}

void ContactMessageSenderViewController::updateSendButton()
{
    if (m_sendButton)
        m_sendButton->setEnabled(canSend());
}

QUrl ContactMessageSenderViewController::messageUrl() const
{
    // An index of -1 means that the contact has no recipient, or none read yet; the invalid link
    // then also disables Send.
    if (!m_recipientButton || m_recipientButton->currentIndex() < 0)
        return QUrl();
    return linkFor(m_recipientButton->currentData().toString(),
                   hasSubject() ? m_subjectField->text() : QString(), m_messageView->toPlainText());
}

bool ContactMessageSenderViewController::verifyMessageBeforeSending(bool needsSender) const
{
    // The order of the entries is the order in which problems are told, one per call. All
    // conditions are evaluated when the table is built. A null field means that the focus stays
    // where it is.
    const struct
    {
        bool missing;
        const char *titleKey;
        const char *textKey;
        QWidget *field;
    } checks[] = {
        {!m_recipientButton || m_recipientButton->currentData().toString().isEmpty(), "noToAddressFoundTitle",
         "verifyToFieldAlert", nullptr},
        {needsSender && replyTo().isEmpty(), "noFromAddressFoundTitle", "verifyFromFieldAlert", nullptr},
        {hasSubject() && m_subjectField->text().isEmpty(), "noSubjectFoundTitle", "verifySubjectFieldAlert",
         m_subjectField},
        {m_messageView->toPlainText().isEmpty(), "noContentFoundTitle", "verifyEmailContentAlert",
         m_messageView},
    };
    for (const auto &check : checks) {
        if (!check.missing)
            continue;
        AlertPresenter::Alert alert;
        alert.messageText = contactCatalogueText(check.titleKey);
        alert.informativeText = contactCatalogueText(check.textKey);
        alert.buttonTitles = {LocalizedStrings::sharedInstance()->ok()};
        AlertPresenter::shared().runModal(alert);
        if (check.field)
            check.field->setFocus();
        return false;
    }
    return true;
}

void ContactMessageSenderViewController::handToDesktop()
{
    // The link carries only recipient, subject and text, so attachments are not handed over.
    const QUrl link = messageUrl();
    if (!link.isValid())
        return;
    // A failure returns before cancel(), so what the person typed is kept.
    if (!QDesktopServices::openUrl(link)) {
        ContactAlerts::showExecutionError();
        return;
    }
    cancel(m_desktopButton);
}

void ContactMessageSenderViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void ContactMessageSenderViewController::retranslate()
{
    // The title label stands for the whole view: it is null until loadView() has run, and so are
    // the other widgets used below. A language set earlier takes effect when loadView() calls this
    // method.
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(contactCatalogueText(titleKey()));
    m_toLabel->setText(contactCatalogueText("toLabel"));
    m_subjectLabel->setText(contactCatalogueText("subjectLabel"));
    m_messageLabel->setText(contactCatalogueText("messageLabel"));
    m_cancelButton->setText(contactCatalogueText("cancel"));
    const QString name =
        m_contact ? KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*m_contact)
                  : QString();
    m_sendButton->setText(
        PlaceholderFormatter::format(contactCatalogueText("sendToContactTitle"),
                                     {name.isEmpty() ? contactCatalogueText("unknown") : name}));
    // The AlreadySent text is not set here, as it depends on the confirmation's row;
    // updateViewStatus() writes it, reached through recipientsDidUpdate() at the end.
    m_stateTexts.at(int(StateView::Launch))->setText(contactCatalogueText(launchKey()));
    m_stateTexts.at(int(StateView::Privacy))->setText(contactCatalogueText(privacyKey()));
    m_stateTexts.at(int(StateView::NoContact))->setText(contactCatalogueText("contactNotSelected"));
    m_stateTexts.at(int(StateView::NoTarget))->setText(contactCatalogueText(noTargetKey()));
    m_launchSettings->setText(contactCatalogueText(settingsKey()));
    m_privacySettings->setText(contactCatalogueText(settingsKey()));
    m_desktopButton->setText(contactCatalogueText(desktopKey()));
    m_testLogin->setText(contactCatalogueText("testLoginTitle"));
    m_editContact->setText(contactCatalogueText("editLabel"));
    m_sendAnother->setText(contactCatalogueText("yes"));
    m_notAnother->setText(contactCatalogueText("cancel"));
    // The recipients are listed again; their type labels stay in the
    // catalogue's default language.
    recipientsDidUpdate();
}
