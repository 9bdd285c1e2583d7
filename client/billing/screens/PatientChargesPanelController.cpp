/*
 * Collects charges for one patient in a window of its own, in memory only. The buttons open
 * catalogue pickers, and what is picked there goes into the charge list, which carries the
 * patient's and doctor's ids for its rows. A change of patient empties the list before the new ids
 * are set, and a reset of the panel empties it too. The widgets and the list exist only after
 * loadWindow(), so methods that can run earlier either load the window or check for null.
 */
#include "billing/screens/PatientChargesPanelController.h"

#include "billing/screens/BillingChargeEntryTableViewController.h"
#include "catalogue/PriceListItemPickerPopoverController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

PatientChargesPanelController::PatientChargesPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PatientChargesPanelController::~PatientChargesPanelController()
{
    // The list was created without a parent, so it is deleted here; the QPointer reads null if it
    // is already gone. Its view sits in the panel's layout and is therefore a child widget of the
    // panel. It is taken out first, so the panel's own destruction cannot delete it a second time.
    if (m_list) {
        if (m_list->view())
            m_list->view()->setParent(nullptr);
        delete m_list;
    }
}

void PatientChargesPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PatientChargesPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *adding = new QHBoxLayout;
    m_productButton = new QPushButton(panel);
    m_productButton->setObjectName(QStringLiteral("addProductButton"));
    m_priceListItemButton = new QPushButton(panel);
    m_priceListItemButton->setObjectName(QStringLiteral("addPriceListItemButton"));
    m_packageButton = new QPushButton(panel);
    m_packageButton->setObjectName(QStringLiteral("addPackageButton"));
    adding->addWidget(m_productButton);
    adding->addWidget(m_priceListItemButton);
    adding->addWidget(m_packageButton);
    adding->addStretch(1);
    layout->addLayout(adding);
    m_list = create<BillingChargeEntryTableViewController>();
    layout->addWidget(m_list->view(), 1);
    auto *closing = new QHBoxLayout;
    closing->addStretch(1);
    m_closeButton = new QPushButton(panel);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    closing->addWidget(m_closeButton);
    layout->addLayout(closing);
    connect(m_productButton, &QPushButton::clicked, this, &PatientChargesPanelController::showProductPicker);
    connect(m_priceListItemButton, &QPushButton::clicked, this,
            &PatientChargesPanelController::showPriceListItemPicker);
    connect(m_packageButton, &QPushButton::clicked, this, &PatientChargesPanelController::showPackagePicker);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeWithCode(0); });
    panel->resize(780, 460);
    // The buttons were created without texts; this call fills them in. A language set before the
    // window was loaded got no further than the null check in setCurrentLanguageCode().
    setCurrentLanguageCode(currentLanguageCode());
}

void PatientChargesPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!m_productButton)
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), languageCode);
    };
    window()->setWindowTitle(text("enterChargesTitle"));
    m_productButton->setText(text("productLabel") + QStringLiteral("\u2026"));
    m_priceListItemButton->setText(text("priceListItemLabel") + QStringLiteral("\u2026"));
    m_packageButton->setText(text("packageLabel") + QStringLiteral("\u2026"));
    m_closeButton->setText(text("ok"));
}

void PatientChargesPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    const std::optional<qint32> patientID = person ? person->rowID : std::nullopt;
    window();
    // Ids are compared, not whole records: going from patient 12 to 15 empties the list, while a
    // newer record of patient 12 keeps the charges and the doctor id already set. The old rows go
    // before the new id is set, so none of them passes to the next patient. A person without a row
    // id counts as no patient and leaves the adding buttons disabled.
    if (m_list && m_list->chargePatientID() != patientID) {
        clearCharges();
        m_list->setChargePatientID(patientID);
        m_list->setChargeDoctorID(person ? person->doctorID : std::nullopt);
    }
    m_person = person;
    const bool can = patientID.has_value();
    for (QPushButton *button : {m_productButton, m_priceListItemButton, m_packageButton})
        button->setEnabled(can);
}

void PatientChargesPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    clearCharges();
}

void PatientChargesPanelController::clearCharges()
{
    if (!m_list)
        return;
    // The loop runs over its own copy of the items, since removeDataObject() changes the list
    // being emptied.
    for (const std::shared_ptr<KRDataObject> &row : KRDataObjectList(m_list->items()))
        m_list->removeDataObject(row);
}

void PatientChargesPanelController::showProductPicker()
{
    // The picker is made on first use and then kept as a child of this controller, so
    // productPicker() returns null until then. The product is added only when the popover closes
    // with code 1 and something is selected; the other two pickers follow the same rule.
    if (!m_productPicker)
        m_productPicker = new ProductPickerPopoverController(this);
    m_productPicker->popInAttachedToCenterOfView(m_productButton, [this](int code) {
        if (const std::optional<CorvanProduct> product = m_productPicker->selectedProduct();
            code == 1 && product)
            m_list->addProduct(*product);
    });
}

void PatientChargesPanelController::showPriceListItemPicker()
{
    if (!m_itemPicker)
        m_itemPicker = new PriceListItemPickerPopoverController(this);
    m_itemPicker->popInAttachedToCenterOfView(m_priceListItemButton, [this](int code) {
        if (const std::optional<CorvanPriceListItem> item = m_itemPicker->selectedPriceListItem();
            code == 1 && item)
            m_list->addPriceListItem(*item);
    });
}

void PatientChargesPanelController::showPackagePicker()
{
    if (!m_packagePicker)
        m_packagePicker = new PriceListPackagePickerPopoverController(this);
    m_packagePicker->popInAttachedToCenterOfView(m_packageButton, [this](int code) {
        if (const std::optional<CorvanPriceListPackage> package = m_packagePicker->selectedPriceListPackage();
            code == 1 && package)
            m_list->addPriceListItemsAssociatedWithPackage(*package);
    });
}
