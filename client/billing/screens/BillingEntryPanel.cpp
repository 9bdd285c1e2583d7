#include "billing/screens/BillingEntryPanel.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingScreensHost.h"
#include "contacts/PersonSmallContactViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uistrings/KRDataToString.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

BillingEntryPanel::BillingEntryPanel(QObject *parent)
    : KRWindowController(parent)
{ }

BillingEntryPanel::~BillingEntryPanel() = default;

QVBoxLayout *BillingEntryPanel::buildFrame(const QString &objectName, bool withCard)
{
    Window *panel = window();
    panel->setObjectName(objectName);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    if (!withCard)
        return layout;
    m_card = create<PersonSmallContactViewController>(this);
    // Read at once, so that the window can be accepted as soon as it shows.
    m_card->setFetchContactSynchronously(true);
    layout->addWidget(m_card->view());
    connect(m_card, &ContactInfoViewController::contactChanged, this, &BillingEntryPanel::changed);
    // The card takes the height it needs, not more.
    connect(m_card, &ContactInfoViewController::bestHeightChanged, this, [this] {
        const int height = int(m_card->bestHeight());
        if (height > 0)
            m_card->view()->setFixedHeight(qMin(height, m_card->view()->minimumSizeHint().height() + 8));
    });
    return layout;
}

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

void BillingEntryPanel::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    window();
    m_person = person;
    if (m_card)
        m_card->setCurrentContact(person ? &*person : nullptr);
    followBalanceOfPatient(person ? person->rowID : std::nullopt);
}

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
    changed();
}

const CorvanPerson *BillingEntryPanel::fetchedPerson() const
{
    return m_card ? m_card->fetchedPerson() : nullptr;
}

Decimal BillingEntryPanel::currentBalance() const
{
    const auto rows = m_balanceQuery.rows();
    if (!rows || rows->isEmpty())
        return Decimal();
    return rows->last()->totalBalance.value_or(Decimal());
}

void BillingEntryPanel::refreshInterface()
{
    KRWindowController::refreshInterface();
    setCurrentPerson(m_person);
}

void BillingEntryPanel::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!m_currentBalanceTitle)
        return;
    m_currentBalanceTitle->setText(text("currentBalance"));
    m_futureBalanceTitle->setText(text("newBalance"));
    showValues();
}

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

bool BillingEntryPanel::mayEnterTransactions()
{
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    return rights.superuser || rights.accessPatientBillingView;
}

bool BillingEntryPanel::refuse() const
{
    AlertPresenter::shared().runModal({text("executionErrorTitle"), text("commandCouldNotBeCompleted"), {}});
    return false;
}
