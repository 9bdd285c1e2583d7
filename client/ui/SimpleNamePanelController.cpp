#include "ui/SimpleNamePanelController.h"

#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SimpleNamePanelController::SimpleNamePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

void SimpleNamePanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("SimpleNamePanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 16);
    m_nameTextField = new QLineEdit(panel);
    m_nameTextField->setMinimumWidth(280);
    auto *buttons = new QDialogButtonBox(panel);
    m_acceptButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_cancelButton = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    m_acceptButton->setDefault(true);
    layout->addWidget(m_nameTextField);
    layout->addWidget(buttons);
    // The field keeps what is typed (spaces included); the name is its
    // normalised form.
    connect(m_nameTextField, &QLineEdit::textEdited, this, &SimpleNamePanelController::setNameString);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] {
        if (canAccept())
            accept();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &KRWindowController::cancel);
    connect(this, &KRWindowController::canAcceptChanged, this,
            [this] { m_acceptButton->setEnabled(canAccept()); });
}

void SimpleNamePanelController::setUp()
{
    if (isSetUp())
        return;
    KRWindowController::setUp();
    retranslate();
    resetPanel();
}

void SimpleNamePanelController::setNameString(const QString &name)
{
    const QString trimmed = name.trimmed();
    const QString normalized = trimmed.isEmpty() ? QString() : trimmed;
    if (m_nameTextField && m_nameTextField->text().trimmed() != normalized)
        m_nameTextField->setText(normalized);
    if (normalized == m_nameString && normalized.isNull() == m_nameString.isNull())
        return;
    const bool couldAccept = canAccept();
    m_nameString = normalized;
    emit nameStringChanged(m_nameString);
    if (couldAccept != canAccept())
        emit canAcceptChanged();
}

void SimpleNamePanelController::resetPanel()
{
    KRWindowController::resetPanel();
    if (!m_nameTextField)
        return;
    setNameString(text("unknown"));
    m_nameTextField->setFocus();
    m_nameTextField->selectAll();
}

void SimpleNamePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

QString SimpleNamePanelController::text(const char *key) const
{
    const QString property = QString::fromLatin1(key);
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(property, currentLanguageCode()) : property;
}

void SimpleNamePanelController::retranslate()
{
    if (!m_acceptButton)
        return;
    m_acceptButton->setText(text("ok"));
    m_cancelButton->setText(text("cancel"));
    m_acceptButton->setEnabled(canAccept());
}
