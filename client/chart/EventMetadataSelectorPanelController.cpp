/*
 * Builds a panel with two buttons, for a staff member and a location, above two lists, for
 * diagnoses and products, and holds what is chosen in them. The widgets and lists exist only after
 * loadWindow, so methods that touch them test for them first. Staff and location are kept here,
 * and their setters store the value, retitle the buttons and then signal. The selected diagnoses
 * and products stay in their lists, whose change signals are passed on as the panel's own.
 */
#include "chart/EventMetadataSelectorPanelController.h"
#include "ui/StaffPicking.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactPickerPopoverController.h"
#include "database/QDQuery.h"
#include "records/CorvanContact.h"
#include "results/CorvanAllMetablobDiagnosisCountResult.h"
#include "results/CorvanAllMetablobProductCountResult.h"
#include "results/CorvanMetablobDiagnosisTableViewDataResult.h"
#include "results/CorvanMetablobProductTableViewDataResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace CorvanStringAdditions;

EventMetadataSelectorPanelController::EventMetadataSelectorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

EventMetadataSelectorPanelController::~EventMetadataSelectorPanelController() = default;

void EventMetadataSelectorPanelController::loadWindow()
{
    Window *window = this->window();
    auto *layout = new QVBoxLayout(window);
    auto *pickers = new QGridLayout;
    m_staffButton = new QPushButton(window);
    m_locationButton = new QPushButton(window);
    // The order of m_labels matters: staff and location here, then diagnosis and product appended
    // by the loop below. setCurrentLanguageCode pairs them with its keys by index.
    m_labels = {new QLabel(window), new QLabel(window)};
    pickers->addWidget(m_labels[0], 0, 0);
    pickers->addWidget(m_staffButton, 0, 1);
    pickers->addWidget(m_labels[1], 1, 0);
    pickers->addWidget(m_locationButton, 1, 1);
    pickers->setColumnStretch(1, 1);
    layout->addLayout(pickers);
    auto *lists = new QHBoxLayout;
    m_diagnosisTableSpace = new QWidget(window);
    m_productTableSpace = new QWidget(window);
    for (QWidget *space : {m_diagnosisTableSpace, m_productTableSpace}) {
        auto *spaceLayout = new QVBoxLayout(space);
        spaceLayout->setContentsMargins(0, 0, 0, 0);
        m_labels.append(new QLabel(space));
        spaceLayout->addWidget(m_labels.last());
        lists->addWidget(space, 1);
    }
    layout->addLayout(lists, 1);
    addSheetButtons(layout);

    m_diagnoses = create<DiagnosisChecklistTableViewController>();
    // Parented to the panel, the list is deleted with it; its view goes separately into the
    // window's layout.
    m_diagnoses->setParent(this);
    m_diagnosisTableSpace->layout()->addWidget(m_diagnoses->view());
    m_products = create<ProductChecklistTableViewController>();
    m_products->setParent(this);
    m_productTableSpace->layout()->addWidget(m_products->view());

    // Signal is connected to signal, so the panel's listeners hear the list's changes without the
    // panel keeping a copy of the selection.
    connect(m_diagnoses, &DiagnosisChecklistTableViewController::selectedCorvanDiagnosisArrayChanged, this,
            &EventMetadataSelectorPanelController::selectedCorvanDiagnosisArrayChanged);
    connect(m_products, &ProductChecklistTableViewController::selectedCorvanProductArrayChanged, this,
            &EventMetadataSelectorPanelController::selectedCorvanProductArrayChanged);
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    connect(m_locationButton, &QPushButton::clicked, this,
            [this] { showLocationPickerPopover(m_locationButton); });
    window->resize(620, 460);
}

void EventMetadataSelectorPanelController::retitle()
{
    // The setters may run before loadWindow has made the buttons; the value is stored by then and
    // shows at the next retitling. Testing one button is enough, as both are created together.
    if (!m_staffButton)
        return;
    m_staffButton->setText(staffButtonTitle());
    m_locationButton->setText(locationButtonTitle());
}

void EventMetadataSelectorPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class takes the new language first, because the button titles set by retitle read
    // currentLanguageCode().
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_staffButton)
        return;
    const auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), languageCode);
    };
    // Same order as m_labels: index 0 is staff, 1 location, 2 diagnosis, 3 product. A label added
    // in loadWindow needs its key at the same position, and the bound of 4 in the loop raised.
    const char *keys[] = {"staffLabel", "locationLabel", "diagnosisLabel", "productLabel"};
    for (int index = 0; index < m_labels.size() && index < 4; ++index)
        m_labels[index]->setText(text(keys[index]));
    // The buttons show a prompt in the current language while nothing is chosen, so they change
    // with the labels.
    retitle();
}

void EventMetadataSelectorPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // Going through the setters also retitles the buttons and tells the listeners that the choice
    // is gone.
    setCurrentStaff(std::nullopt);
    setCurrentLocation(std::nullopt);
    // The casts give both lists the common base type that the braced list needs. Either pointer is
    // null until loadWindow has run.
    for (KRTableViewController *list : {static_cast<KRTableViewController *>(m_diagnoses),
                                        static_cast<KRTableViewController *>(m_products)})
        if (list) {
            // The filter and the text in the search field are cleared separately, so that a
            // reopened panel does not show an empty field above a filtered list, or the reverse.
            list->setPredicateSearchString(QString());
            if (list->searchField())
                list->searchField()->clear();
        }
    if (m_diagnoses)
        m_diagnoses->setSelectedCorvanDiagnosisArray({});
    if (m_products)
        m_products->setSelectedCorvanProductArray({});
}

// Signals on every call, even when the same staff member is set again; a listener that calls back
// into this setter would loop.
void EventMetadataSelectorPanelController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    retitle();
    emit currentStaffChanged();
}

void EventMetadataSelectorPanelController::setCurrentLocation(const std::optional<CorvanLocation> &location)
{
    m_currentLocation = location;
    retitle();
    emit currentLocationChanged();
}

// The row ID is handed to the lists and not kept here, so it reaches them only once loadWindow has
// created them.
void EventMetadataSelectorPanelController::setPersonRowID(std::optional<qint32> rowID)
{
    if (m_diagnoses)
        m_diagnoses->setPersonRowID(rowID);
    if (m_products)
        m_products->setPersonRowID(rowID);
}

QList<CorvanDiagnosis> EventMetadataSelectorPanelController::selectedCorvanDiagnosisArray() const
{
    return m_diagnoses ? m_diagnoses->selectedCorvanDiagnosisArray() : QList<CorvanDiagnosis>();
}

QList<CorvanProduct> EventMetadataSelectorPanelController::selectedCorvanProductArray() const
{
    return m_products ? m_products->selectedCorvanProductArray() : QList<CorvanProduct>();
}

QString EventMetadataSelectorPanelController::staffButtonTitle() const
{
    // A staff member whose label is missing or empty gets the prompt, so the button is not left
    // blank by the stored value.
    if (m_currentStaff && m_currentStaff->label && !m_currentStaff->label->isEmpty())
        return *m_currentStaff->label;
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Without loaded strings the key itself serves as the title.
    return strings ? strings->localizedStringForProperty(QStringLiteral("selectStaffTitle"),
                                                         currentLanguageCode())
                   : QStringLiteral("selectStaffTitle");
}

QString EventMetadataSelectorPanelController::locationButtonTitle() const
{
    // A location without a row ID is treated as no choice and gets the prompt.
    if (m_currentLocation && m_currentLocation->rowID)
        return KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(*m_currentLocation);
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(QStringLiteral("selectLocationTitle"),
                                                         currentLanguageCode())
                   : QStringLiteral("selectLocationTitle");
}

void EventMetadataSelectorPanelController::showStaffPickerPopover(QWidget *sender)
{
    // The picker may answer after the panel is gone; the QPointer is null by then and the answer
    // is dropped. An answer without a staff member clears the choice.
    QPointer<EventMetadataSelectorPanelController> self(this);
    StaffPicking::pickActive(sender, m_currentStaff, [self](const std::optional<CorvanStaff> &staff) {
        if (self)
            self->setCurrentStaff(staff);
    });
}

void EventMetadataSelectorPanelController::showLocationPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    // Created at first use and then reused; as a child of the panel it is deleted with it.
    if (!m_locationPicker) {
        m_locationPicker = new ContactPickerPopoverController(this);
        m_locationPicker->setContactType(2);
    }
    QPointer<EventMetadataSelectorPanelController> self(this);
    m_locationPicker->popInAttachedToCenterOfView(sender, [self](int code) {
        // Cancelling leaves the current location as it was, unlike accepting with nothing
        // selected, which clears it below.
        if (!self || !self->m_locationPicker || code == KRPopoverController::Cancel)
            return;
        const std::shared_ptr<const CorvanContact> contact = self->m_locationPicker->selectedContact();
        // The cast gives null both for no contact and for a contact that is not a CorvanLocation,
        // and either one clears the location. The shared pointer above keeps the contact alive
        // until it has been copied.
        const auto *location = dynamic_cast<const CorvanLocation *>(contact.get());
        self->setCurrentLocation(location ? std::optional<CorvanLocation>(*location) : std::nullopt);
    });
}
