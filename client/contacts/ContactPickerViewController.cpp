#include "contacts/ContactPickerViewController.h"

#include "contacts/ContactListTableViewController.h"
#include "text/LocalizedStrings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ContactPickerViewController::ContactPickerViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

ContactPickerViewController::~ContactPickerViewController() = default;

void ContactPickerViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("ContactPickerViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);
    m_contactList = create<ContactListTableViewController>(this);
    m_contactList->setShowAddButton(false);
    layout->addWidget(m_contactList->view(), 1);

    const auto row = [root](QPushButton **button) {
        auto *holder = new QWidget(root);
        auto *rowLayout = new QHBoxLayout(holder);
        rowLayout->setContentsMargins(6, 0, 6, 0);
        *button = new QPushButton(holder);
        rowLayout->addWidget(*button);
        return holder;
    };
    m_nilValueView = row(&m_selectNoneButton);
    m_cancelView = row(&m_cancelButton);
    layout->addWidget(m_nilValueView);
    layout->addWidget(m_cancelView);
    connect(m_selectNoneButton, &QPushButton::clicked, this, &ContactPickerViewController::selectNonePressed);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    connect(m_contactList, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { accept(m_contactList->view()); });
    root->resize(320, 400);
    tileWithAnimation(false);
}

void ContactPickerViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

quint64 ContactPickerViewController::contactType() const
{
    return m_contactList ? m_contactList->contactType() : 0;
}

void ContactPickerViewController::setContactType(quint64 type)
{
    if (m_contactList)
        m_contactList->setContactType(type);
}

void ContactPickerViewController::setCanSelectNilValue(bool can)
{
    m_canSelectNilValue = can;
    tileWithAnimation(false);
}

void ContactPickerViewController::setCanCancelValue(bool can)
{
    m_canCancelValue = can;
    tileWithAnimation(false);
}

std::shared_ptr<const CorvanContact> ContactPickerViewController::selectedContact() const
{
    return m_contactList ? m_contactList->selectedContact() : nullptr;
}

QList<std::shared_ptr<const CorvanContact>> ContactPickerViewController::selectedCorvanContacts() const
{
    return m_contactList ? m_contactList->selectedCorvanContacts()
                         : QList<std::shared_ptr<const CorvanContact>>();
}

void ContactPickerViewController::selectNonePressed()
{
    m_contactList->selectItemsWithRowIDs({}, false);
    accept(m_selectNoneButton);
}

void ContactPickerViewController::tileWithAnimation(bool)
{
    // The rows that are not offered leave the layout, so the list takes
    // their room.
    if (!m_nilValueView)
        return;
    m_nilValueView->setVisible(m_canSelectNilValue);
    m_cancelView->setVisible(m_canCancelValue);
}

void ContactPickerViewController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_selectNoneButton)
        return;
    m_selectNoneButton->setText(strings->selectNoneTitle());
    m_cancelButton->setText(strings->cancel());
}
