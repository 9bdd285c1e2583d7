/*
 * Shows the media of one person in a browser under a header with the name. Each way of choosing
 * the person, by a caller, by the host's person picker or by a reset, ends in showPerson, which
 * reads the stored record, starts a query for the media and updates the header. The query's
 * results reach the browser through its update callback, and questions about the selection are
 * passed on to the browser.
 */
#include "mediabrowser/MetablobPickerViewController.h"

#include "access/CorvanQueries.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QLabel>
#include <QVBoxLayout>

MetablobPickerViewController::MetablobPickerViewController(QObject *parent)
    : KRViewController(parent)
{ }

MetablobPickerViewController::~MetablobPickerViewController()
{
    // The QPointer is null if the browser has already been deleted, and deleting null does
    // nothing.
    delete m_browser.data();
}

void MetablobPickerViewController::loadView()
{
    view()->setObjectName(viewNibIdentifier());
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    m_header = boldLabel(view());
    m_header->setObjectName(QStringLiteral("personHeader"));
    QFont larger = m_header->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.15);
    m_header->setFont(larger);
    layout->addWidget(m_header);
    // The host's pane takes the place of the plain header when there is one; the header is hidden,
    // not deleted, since updateHeader still sets its text.
    m_contactPane = MediaBrowserHost::shared().makeSmallContactPane(this);
    if (m_contactPane) {
        m_header->hide();
        layout->addWidget(m_contactPane->view());
    }
    m_chooseChartButton = new QPushButton(view());
    m_chooseChartButton->setAutoDefault(false);
    if (LocalizedStrings *strings = sharedLocalizedStrings())
        m_chooseChartButton->setText(strings->selectChartTitle());
    m_chooseChartButton->setVisible(MediaBrowserHost::shared().canPickPerson());
    layout->addWidget(m_chooseChartButton, 0, Qt::AlignLeft);
    connect(m_chooseChartButton, &QPushButton::clicked, this,
            &MetablobPickerViewController::showPersonPickerPanel);
    m_browser = create<MetablobBrowserViewController>();
    // Applies a choice made through the setter before the browser existed.
    m_browser->setAllowsMultipleSelection(m_allowsMultipleSelection);
    layout->addWidget(m_browser->view(), 1);
    connect(m_browser, &MetablobBrowserViewController::selectionChanged, this,
            &MetablobPickerViewController::selectionChanged);
}

void MetablobPickerViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentContact = person;
    showPerson();
}

void MetablobPickerViewController::showPerson()
{
    // Emptied first, so that a person whose row is not found is headed by the data given, not by
    // the previous person's record.
    m_fetchedPerson.reset();
    CorvanQueries *queries = queriesInstance();
    // Both lookups go by the row ID; a person given without one still gets a name in the header
    // but no media.
    if (m_currentContact && m_currentContact->rowID && queries) {
        m_fetchedPerson = CorvanQueryAdditions(*queries).personRowWithRowID(m_currentContact->rowID);
        m_viewQuery = queries->typedPatientMediaBrowserViewDataWithPersonRowID(m_currentContact->rowID);
        // Set before start(), so that the first result is not missed. It reads m_viewQuery when it
        // runs, not a query captured here. A good run without results empties the browser.
        m_viewQuery.onUpdate(this, [this](const auto &, const QDError &error) {
            // A failed run keeps what is shown.
            if (error.isNull() && m_browser)
                m_browser->setQueryDesignerResultsArray(
                    m_viewQuery.query()->results().value_or(QDResultList()));
        });
        m_viewQuery.start();
    } else {
        m_viewQuery = {};
        if (m_browser)
            m_browser->setQueryDesignerResultsArray({});
    }
    updateHeader();
}

void MetablobPickerViewController::updateHeader()
{
    if (!m_header)
        return;
    // The stored record wins over the one passed in, which may hold no more than a row ID.
    const std::optional<CorvanPerson> &person = m_fetchedPerson ? m_fetchedPerson : m_currentContact;
    m_header->setText(person ? KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(*person)
                             : QString());
    if (m_contactPane)
        m_contactPane->showPerson(m_currentContact && m_currentContact->rowID ? m_currentContact
                                                                              : std::nullopt);
}

void MetablobPickerViewController::showPersonPickerPanel()
{
    MediaBrowserHost &host = MediaBrowserHost::shared();
    if (!host.canPickPerson())
        return;
    // The answer may come after this object has gone; the QPointer then reads null and the choice
    // is dropped.
    QPointer<MetablobPickerViewController> self(this);
    host.pickPerson(view()->window(), [self](const std::optional<CorvanPerson> &person) {
        // Cancelled: the chart shown stays.
        if (self && person)
            self->setCurrentPerson(person);
    });
}

void MetablobPickerViewController::setAllowsMultipleSelection(bool allows)
{
    m_allowsMultipleSelection = allows;
    if (m_browser)
        m_browser->setAllowsMultipleSelection(allows);
}

bool MetablobPickerViewController::hasFilesSelected() const
{
    return m_browser && m_browser->hasFilesSelected();
}

QList<CorvanMetablob> MetablobPickerViewController::selectedCorvanMetablobs() const
{
    return m_browser ? m_browser->selectedMetablobs() : QList<CorvanMetablob>();
}

QList<MetablobDataObject *> MetablobPickerViewController::selectedEditableImageMetablobDataObjects() const
{
    return m_browser ? m_browser->selectedEditableImageMetablobDataObjects() : QList<MetablobDataObject *>();
}

void MetablobPickerViewController::refreshInterface()
{
    // A new data layer: the same person again, from the new connection.
    showPerson();
}

void MetablobPickerViewController::resetPanel()
{
    // Clears the fetched record, the query and the browser by the same path as a person without a
    // row ID.
    setCurrentPerson(std::nullopt);
}

void MetablobPickerViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (m_chooseChartButton)
        if (LocalizedStrings *strings = sharedLocalizedStrings())
            m_chooseChartButton->setText(strings->selectChartTitle());
    updateHeader();
}
