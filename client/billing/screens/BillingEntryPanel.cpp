/*
 * Builds the shared parts of a billing entry window, a scrolling form with an optional patient
 * card, balance lines, input fields and a cash entry, and writes entries to the database. What the
 * user enters passes through a field's callback to a setter, which stores it and calls changed();
 * that redraws the balances and emits the signals that let the window's state be judged again. The
 * balance query reports through the same changed(). Two flags keep this from looping: m_showing
 * marks values being put into fields by code, m_typing an amount being typed. buildFrame() has to
 * run before the form and buttons are added.
 */
#include "billing/screens/BillingEntryPanel.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingScreensHost.h"
#include "contacts/PersonSmallContactViewController.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ScreenFitting.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/MoneyField.h"
#include "validation/RecordValidation.h"

#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QVBoxLayout>

BillingEntryPanel::BillingEntryPanel(QObject *parent)
    : KRWindowController(parent)
{ }

BillingEntryPanel::~BillingEntryPanel() = default;

// Returns the layout inside the scroll area, where the form goes. The sheet buttons go into
// m_frameLayout instead, outside the scrolling part.
QVBoxLayout *BillingEntryPanel::buildFrame(const QString &objectName, bool withCard)
{
    Window *panel = window();
    panel->setObjectName(objectName);
    m_frameLayout = new QVBoxLayout(panel);
    m_frameLayout->setContentsMargins(14, 12, 14, 12);
    m_frameLayout->setSpacing(8);
    // The form scrolls where the screen is too short for it; the buttons
    // below it stay in view.
    m_formScrollArea = new FormScrollArea(panel);
    m_formScrollArea->setObjectName(QStringLiteral("formScrollArea"));
    auto *body = new QWidget(m_formScrollArea);
    body->setObjectName(QStringLiteral("formBody"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_formScrollArea->setWidget(body);
    // The stretch gives spare height to the form, so the buttons below keep their own.
    m_frameLayout->addWidget(m_formScrollArea, 1);
    panel->installEventFilter(this);
    // A form that grows once shown (the card read, say) takes the room the
    // screen has for it; a window already as large as that stays where it is.
    connect(m_formScrollArea, &FormScrollArea::formHintChanged, this, [this] {
        // A hidden window is left to the show event, which fits it on opening. Growth is measured
        // against the area kept from the last fit, and a window that already has the fitted size
        // is not centred again, so it stays where the user moved it.
        Window *shown = window();
        if (shown->isVisible()
            && ScreenFitting::fittedSize(shown, shown->parentWidget(), m_fitArea) != shown->size())
            fitToScreen(m_fitArea);
    });
    // Without a card m_card stays unset, which setCurrentPerson() and fetchedPerson() test for.
    if (!withCard)
        return layout;
    m_card = create<PersonSmallContactViewController>(this);
    // Read at once, so that the window can be accepted as soon as it shows.
    m_card->setFetchContactSynchronously(true);
    layout->addWidget(m_card->view());
    connect(m_card, &ContactInfoViewController::contactChanged, this, &BillingEntryPanel::changed);
    // The card takes the height it needs, not more.
    connect(m_card, &ContactInfoViewController::bestHeightChanged, this, [this] {
        // The height is capped at the minimum hint plus 8: with a hint of 150, a best height of
        // 200 gives 158 and one of 120 gives 120. A best height of 0 leaves the card as it is.
        const int height = int(m_card->bestHeight());
        if (height > 0)
            m_card->view()->setFixedHeight(qMin(height, m_card->view()->minimumSizeHint().height() + 8));
    });
    return layout;
}

// The titles are created empty; setCurrentLanguageCode() gives them their texts, so it has to be
// called after the rows exist.
void BillingEntryPanel::addBalanceRows(QFormLayout *form)
{
    QWidget *parent = window();
    m_currentBalanceTitle = new QLabel(parent);
    m_futureBalanceTitle = new QLabel(parent);
    m_currentBalanceLabel = new QLabel(parent);
    m_currentBalanceLabel->setObjectName(QStringLiteral("currentBalanceLabel"));
    m_futureBalanceLabel = new QLabel(parent);
    m_futureBalanceLabel->setObjectName(QStringLiteral("futureBalanceLabel"));
    QFont bold = m_futureBalanceLabel->font();
    bold.setBold(true);
    m_futureBalanceLabel->setFont(bold);
    form->addRow(m_currentBalanceTitle, m_currentBalanceLabel);
    form->addRow(m_futureBalanceTitle, m_futureBalanceLabel);
}

// The balance rows are appended here, so the form's own rows have to be in it already if the
// balances are to come last.
void BillingEntryPanel::addFormAndSheetButtons(QVBoxLayout *layout, QFormLayout *form)
{
    addBalanceRows(form);
    layout->addLayout(form);
    layout->addStretch(1);
    // canAccept() is asked at the moment of accepting, and nothing is saved if it says no. The
    // window closes with code 1 only after a successful save, so a failed one leaves the entries
    // on screen.
    addSheetButtons(m_frameLayout, [this] {
        if (canAccept() && saveToDatabase())
            closeWithCode(1);
    });
}

// Spontaneous show events, such as a minimised window being restored, are passed over, so the
// window is not moved then. The event always goes on to the base class.
bool BillingEntryPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Placed each time it opens, before the window system maps it: at its
    // full size as far as the screen holds it, centred over the window it
    // opens on. A window mapped taller than the screen would be put at the
    // screen's corner with its title bar above it.
    if (watched == window() && event->type() == QEvent::Show && !event->spontaneous())
        fitToScreen(
            ScreenFitting::availableArea(window()->parentWidget() ? window()->parentWidget() : window()));
    return KRWindowController::eventFilter(watched, event);
}

void BillingEntryPanel::fitToScreen(const QRect &available)
{
    Window *panel = window();
    m_fitArea = available;
    // The cached size hints are dropped and the layout run before measuring; otherwise the fit
    // could work with the size from before the form grew.
    m_formScrollArea->updateGeometry();
    if (QLayout *layout = panel->layout())
        layout->activate();
    ScreenFitting::fitAndCentre(panel, panel->parentWidget(), available);
}

void BillingEntryPanel::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // The result is not used. The call comes first so that a window built on first use has its
    // card before m_card is tested.
    window();
    m_person = person;
    if (m_card)
        m_card->setCurrentContact(person ? &*person : nullptr);
    followBalanceOfPatient(person ? person->rowID : std::nullopt);
}

// Replacing the query object lets go of the previous patient's balance. A person without a row ID
// has no query, and the balance reads as zero.
void BillingEntryPanel::followBalanceOfPatient(const std::optional<qint32> &patientID)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !patientID) {
        m_balanceQuery = {};
    } else {
        m_balanceQuery = queries->typedTotalPatientTransactionBalanceWithPatientID(patientID);
        m_balanceQuery.onUpdate(this, [this](const auto &, const QDError &) { changed(); });
        m_balanceQuery.start();
    }
    // Shown right away and not only when the query answers, so the previous patient's figure does
    // not linger.
    changed();
}

const CorvanPerson *BillingEntryPanel::fetchedPerson() const
{
    return m_card ? m_card->fetchedPerson() : nullptr;
}

// Zero stands for no patient, no answer yet and an absent total alike. Where there are several
// rows, the last one counts.
Decimal BillingEntryPanel::currentBalance() const
{
    const auto rows = m_balanceQuery.rows();
    if (!rows || rows->isEmpty())
        return Decimal();
    return rows->last()->totalBalance.value_or(Decimal());
}

// Setting the same person again hands it to the card once more and starts a new balance query on
// the current data layer.
void BillingEntryPanel::refreshInterface()
{
    KRWindowController::refreshInterface();
    setCurrentPerson(m_person);
}

void BillingEntryPanel::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // The language may be set before addBalanceRows() has made the labels; there is nothing to
    // title then.
    if (!m_currentBalanceTitle)
        return;
    m_currentBalanceTitle->setText(text("currentBalance"));
    m_futureBalanceTitle->setText(text("newBalance"));
    showValues();
}

// The labels are brought up to date before the signals go out, so a listener that looks at the
// window sees the new values.
void BillingEntryPanel::changed()
{
    showValues();
    emit valuesChanged();
    emit canAcceptChanged();
}

void BillingEntryPanel::showValues()
{
    if (!m_currentBalanceLabel)
        return;
    m_currentBalanceLabel->setText(moneyText(currentBalance()));
    m_futureBalanceLabel->setText(moneyText(futureBalance()));
}

QString BillingEntryPanel::text(const char *key) const
{
    return LocalizedStrings::sharedInstance()->localizedStringForProperty(QString::fromLatin1(key),
                                                                          currentLanguageCode());
}

QString BillingEntryPanel::moneyText(const std::optional<Decimal> &value)
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(QString(), value).string();
}

// Either right is enough. They are read from the host on each call, so a change of user takes
// effect at once.
bool BillingEntryPanel::mayEnterTransactions()
{
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    return rights.superuser || rights.accessPatientBillingView;
}

// Returns false in every case, so a caller can tell the user and give up in one statement.
bool BillingEntryPanel::refuse() const
{
    AlertPresenter::shared().runModal({text("executionErrorTitle"), text("commandCouldNotBeCompleted"), {}});
    return false;
}

QFormLayout *BillingEntryPanel::newForm() const
{
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    return form;
}

DatePickerButton *BillingEntryPanel::newDateButton(const char *name,
                                                   std::function<void(const QDateTime &)> picked)
{
    auto *button = new DatePickerButton(window());
    button->setObjectName(QString::fromLatin1(name));
    button->setCanSelectNilValue(false);
    button->setCanSelectTimeValue(false);
    connect(button, &DatePickerButton::dateValueChanged, this, [this, button, picked = std::move(picked)] {
        // A change made while m_showing is set comes from the panel filling its fields, not from
        // the user, and is not handed on.
        if (!m_showing)
            picked(button->dateValue());
    });
    return button;
}

StaffPickerButton *
BillingEntryPanel::newStaffButton(const char *name, bool doctorsOnly,
                                  std::function<void(const std::optional<qint32> &)> picked)
{
    auto *button = new StaffPickerButton(window());
    button->setObjectName(QString::fromLatin1(name));
    button->setShowOnlyDoctors(doctorsOnly);
    button->setShowOnlyActiveStaff(true);
    button->setCanSelectNilValue(false);
    // The filters are set before this call and the connection is made after it, so a selection
    // made during the set-up does not count as a pick.
    button->setUp();
    connect(button, &StaffPickerButton::currentStaffRowIDChanged, this,
            [this, button, picked = std::move(picked)] {
                if (m_showing)
                    return;
                // The button works with 64-bit IDs, the records with 32-bit ones; showStaff()
                // converts the other way.
                const std::optional<qint64> id = button->currentStaffRowID();
                picked(id ? std::optional<qint32>(qint32(*id)) : std::nullopt);
            });
    return button;
}

// Item tags carry the type: tag 3 hands on type 3, tag 0 or below hands on none. showCash() relies
// on the same rule when it selects tag 0 for a missing type. No items are added here.
KRPopUpButton *BillingEntryPanel::newTypeButton(const char *name,
                                                std::function<void(const std::optional<qint32> &)> picked)
{
    auto *button = create<KRPopUpButton>(window());
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &KRPopUpButton::itemPicked, this, [this, picked = std::move(picked)](qint64 tag) {
        if (!m_showing)
            picked(tag > 0 ? std::optional<qint32>(qint32(tag)) : std::nullopt);
    });
    return button;
}

QLineEdit *BillingEntryPanel::newMoneyField(const char *name,
                                            std::function<void(const std::optional<Decimal> &)> typed,
                                            bool signed_)
{
    auto *field = new QLineEdit(window());
    field->setObjectName(QString::fromLatin1(name));
    MoneyField::install(field, MoneyField::MoneyDecimals, signed_);
    connect(field, &QLineEdit::textEdited, this, [this, typed = std::move(typed)](const QString &text) {
        // The callback leads to changed(), and a redraw that follows may come back to this field.
        // While the flag is set showMoney() leaves it alone, so a half-typed amount is not
        // reformatted under the cursor. textEdited is not emitted for setText(), so m_showing need
        // not be tested.
        QScopedValueRollback<bool> typing(m_typing, true);
        typed(MoneyField::value(text));
    });
    return field;
}

QLineEdit *BillingEntryPanel::newTextField(const char *name,
                                           std::function<void(const std::optional<QString> &)> typed)
{
    auto *field = new QLineEdit(window());
    field->setObjectName(QString::fromLatin1(name));
    connect(field, &QLineEdit::textEdited, this, [typed = std::move(typed)](const QString &text) {
        // An emptied field means no text, not an empty one. Spaces alone are kept as typed.
        typed(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    });
    return field;
}

// The titles come back in the order of the fields, which setTitleTexts() relies on, and are
// remembered by field for markMissing(). They are blank until a text is set.
QList<QLabel *> BillingEntryPanel::addTitledRows(QFormLayout *form, const QList<QWidget *> &fields)
{
    QList<QLabel *> titles;
    for (QWidget *field : fields) {
        auto *title = new QLabel(window());
        m_titleOf.insert(field, title);
        form->addRow(title, field);
        titles << title;
    }
    return titles;
}

// Titles and keys are matched by position. A null key leaves its title untouched, so a title whose
// text is set elsewhere can keep its place in the list; surplus entries on either side are
// ignored.
void BillingEntryPanel::setTitleTexts(const QList<QLabel *> &titles, const QList<const char *> &keys) const
{
    for (qsizetype i = 0; i < titles.size() && i < keys.size(); ++i)
        if (keys[i])
            titles[i]->setText(text(keys[i]));
}

// A field that was not added through addTitledRows() has no title on record, and the call does
// nothing.
void BillingEntryPanel::markMissing(QWidget *field, bool missing) const
{
    if (QLabel *title = m_titleOf.value(field))
        CorvanColors::markMissingEssentialData(title, missing);
}

void BillingEntryPanel::showStaff(StaffPickerButton *button, const std::optional<qint32> &staffID)
{
    const std::optional<qint64> staff = staffID ? std::optional<qint64>(*staffID) : std::nullopt;
    if (button->currentStaffRowID() != staff)
        button->setCurrentStaffRowID(staff);
}

void BillingEntryPanel::showMoney(QLineEdit *field, const std::optional<Decimal> &value) const
{
    // The flag is shared by the whole panel, so during a keystroke no money field shown through
    // here is rewritten.
    if (!m_typing)
        MoneyField::show(field, value);
}

// setText() moves the cursor to the end, so it is called only for a different text. While the user
// types, the stored text equals the field's and the cursor stays put.
void BillingEntryPanel::showText(QLineEdit *field, const std::optional<QString> &value)
{
    if (field->text() != value.value_or(QString()))
        field->setText(value.value_or(QString()));
}

// The fields are returned in the order their titles will have. The amount field accepts a sign, as
// cash may also be paid back.
QList<QWidget *> BillingEntryPanel::newCashFields()
{
    m_cashCheckBox = new QCheckBox(window());
    m_cashCheckBox->setObjectName(QStringLiteral("cashCheckBox"));
    connect(m_cashCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setCashSelected(on);
    });
    m_cashTypeButton = newTypeButton(
        "transactionTypeButton", [this](const std::optional<qint32> &type) { setCashTransactionType(type); });
    m_cashAmountField = newMoneyField(
        "cashAmountField", [this](const std::optional<Decimal> &amount) { setCashAmount(amount); }, true);
    m_cashCommentField = newTextField(
        "cashCommentField", [this](const std::optional<QString> &comment) { setCashComment(comment); });
    return {m_cashCheckBox, m_cashTypeButton, m_cashAmountField, m_cashCommentField};
}

void BillingEntryPanel::setCashSelected(bool selected)
{
    // Only the tick changes: type, amount and comment survive unticking and are there again when
    // the box is ticked once more.
    m_cash.selected = selected;
    changed();
}

void BillingEntryPanel::setCashTransactionType(const std::optional<qint32> &type)
{
    m_cash.type = type;
    changed();
}

void BillingEntryPanel::setCashAmount(const std::optional<Decimal> &amount)
{
    // An emptied amount field is stored as zero, so the cash amount has a value at all times.
    m_cash.amount = amount.value_or(Decimal());
    changed();
}

void BillingEntryPanel::setCashComment(const std::optional<QString> &comment)
{
    m_cash.comment = comment;
    changed();
}

// Unlike the setters this does not call changed(), so the caller has to refresh the window itself.
void BillingEntryPanel::resetCash()
{
    m_cash = {};
}

void BillingEntryPanel::showCash(const QList<QWidget *> &moreCashFields)
{
    if (!m_cashCheckBox)
        return;
    // setChecked() emits toggled when the state changes. Without the flag that would run
    // setCashSelected() and changed() as if the user had ticked the box, in the middle of filling
    // the fields.
    QScopedValueRollback<bool> showing(m_showing, true);
    m_cashCheckBox->setChecked(m_cash.selected);
    m_cashTypeButton->selectItemWithTag(m_cash.type.value_or(0));
    showMoney(m_cashAmountField, m_cash.amount);
    showText(m_cashCommentField, m_cash.comment);
    for (QWidget *field :
         QList<QWidget *> {m_cashTypeButton, m_cashAmountField, m_cashCommentField} + moreCashFields)
        field->setEnabled(m_cash.selected);
    markMissing(m_cashAmountField, cashAmountIsMissing());
}

// The amount comes from the caller and not from m_cash, while type and comment are the panel's.
// One unit makes the amount the whole sum.
CorvanPatientTransaction BillingEntryPanel::cashEntry(const std::optional<qint32> &patientID,
                                                      const std::optional<qint32> &doctorID,
                                                      const Decimal &amount) const
{
    CorvanPatientTransaction cash;
    cash.patientID = patientID;
    cash.doctorID = doctorID;
    cash.transactionType = m_cash.type;
    cash.amount = amount;
    cash.comment = m_cash.comment;
    cash.units = 1;
    // Received or paid back now, whatever day the entry is dated.
    cash.date = Timestamp::currentLocal();
    return cash;
}

// Validation comes first, so an entry that fails it does not reach the database. Success means a
// row that came back with an ID; a missing data layer, a failed insert and a row without an ID all
// give none. The log line names the entry through the given word; telling the user is left to the
// caller.
std::optional<CorvanPatientTransaction> BillingEntryPanel::insertEntry(const CorvanPatientTransaction &entry,
                                                                       const char *what) const
{
    if (!RecordValidation::validate(entry))
        return std::nullopt;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    const std::optional<CorvanPatientTransaction> inserted =
        queries ? queries->insertRowForPatientTransaction(entry, &error) : std::nullopt;
    if (!inserted || !inserted->rowID) {
        qWarning().noquote() << "Could not insert the" << what << QStringLiteral(":") << error.description();
        return std::nullopt;
    }
    return inserted;
}

// Valid once buildFrame() has run.
QScrollArea *BillingEntryPanel::formScrollArea() const
{
    return m_formScrollArea;
}
