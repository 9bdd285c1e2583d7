#include "contacts/ContactPanelController.h"

#include "contacts/ContactBrowserViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/KRPopUpButton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ContactPanelController::ContactPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ContactPanelController::~ContactPanelController() = default;

void ContactPanelController::loadWindow()
{
    Window *panel = window();
    panel->resize(960, 620);
    auto *layout = new QVBoxLayout(panel);
    auto *top = new QHBoxLayout;
    m_contactTypePopUpButton = create<KRPopUpButton>(panel);
    m_contactTypePopUpButton->setAction(KRPopUpButton::Action::None);
    m_contactTypePopUpButton->loadContactTypeItemsWithoutPatientType();
    connect(m_contactTypePopUpButton, &KRPopUpButton::itemPicked, this, [this](qint64 tag) {
        if (tag > 0)
            setContactType(quint64(tag));
    });
    top->addWidget(m_contactTypePopUpButton);
    top->addStretch(1);
    layout->addLayout(top);

    m_browser = create<ContactBrowserViewController>(this);
    layout->addWidget(m_browser->view(), 1);
    connect(this, &ContactPanelController::contactTypeChanged, m_browser,
            [this] { m_browser->setContactType(m_contactType); });
    connect(m_browser, &ContactBrowserViewController::currentContactChanged, this,
            &ContactPanelController::currentContactChanged);

    auto *buttons = new QHBoxLayout;
    // The selected contact's card is edited in place: the switch turns the
    // browser's edit state on, and off again saves the card.
    m_editButton = new QPushButton(panel);
    m_editButton->setCheckable(true);
    m_editButton->setEnabled(false);
    connect(m_editButton, &QPushButton::toggled, this, [this](bool on) {
        m_browser->setEditState(on);
        // A save that failed keeps the card editing.
        m_editButton->setChecked(m_browser->editState());
    });
    connect(m_browser, &ContactBrowserViewController::editStateChanged, this,
            [this] { m_editButton->setChecked(m_browser->editState()); });
    connect(m_browser, &ContactBrowserViewController::currentContactChanged, this,
            [this] { m_editButton->setEnabled(m_browser->currentContact() != nullptr); });
    buttons->addWidget(m_editButton);
    buttons->addStretch(1);
    // Both close through the window, and so end the editing first.
    addSheetButtons(buttons, {}, "accept");
    layout->addLayout(buttons);
    connect(this, &ContactPanelController::panelTitleChanged, this,
            [this] { window()->setWindowTitle(panelTitle()); });
    setTitle(QString());
    retranslate();
}

void ContactPanelController::setUp()
{
    KRWindowController::setUp();
    // Every way of closing ends the card's editing first, which saves; a
    // save that fails keeps the panel open with what was typed.
    window()->setCloseHandler([this](int code) {
        if (m_browser && m_browser->editState()) {
            m_browser->setEditState(false);
            if (m_browser->editState())
                return;
        }
        closeWithCode(code);
    });
}

void ContactPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
    emit panelTitleChanged();
}

void ContactPanelController::retranslate()
{
    if (!m_editButton)
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    m_editButton->setText(strings->textForKey(QStringLiteral("editLabel")));
    window()->setWindowTitle(panelTitle());
}

void ContactPanelController::setContactType(quint64 type)
{
    if (type == m_contactType)
        return;
    m_contactType = type;
    if (m_contactTypePopUpButton && type >= 2 && type <= 5) {
        // A kind chosen by a caller leaves "Select Contact Type" behind as
        // one chosen in the pop-up does: the pop-up never names no kind
        // while the list shows one.
        m_contactTypePopUpButton->selectItemWithTag(qint64(type));
        m_contactTypePopUpButton->removeNullMenuItemIfNotSelected();
    }
    emit contactTypeChanged();
    emit panelTitleChanged();
}

QString ContactPanelController::panelTitle() const
{
    const char *keys[] = {nullptr, "patients", "locations", "insuranceCompanies", "suppliers", "referrers"};
    if (m_contactType < 1 || m_contactType > 5)
        return QString();
    return LocalizedStrings::sharedInstance()->textForKey(QString::fromLatin1(keys[m_contactType]));
}

std::shared_ptr<const CorvanContact> ContactPanelController::currentContact() const
{
    return m_browser ? m_browser->currentContact() : nullptr;
}
