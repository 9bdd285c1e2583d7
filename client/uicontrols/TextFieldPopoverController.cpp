#include "uicontrols/TextFieldPopoverController.h"

#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextFieldViewController::TextFieldViewController(QObject *parent)
    : KRViewController(parent)
{ }

TextFieldViewController::~TextFieldViewController() = default;

void TextFieldViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("TextFieldViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(14, 12, 14, 10);
    m_titleLabel = new QLabel(view);
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_textField = new QLineEdit(view);
    m_textField->setMinimumWidth(240);
    auto *buttons = new QDialogButtonBox(view);
    m_acceptButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_cancelButton = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    m_acceptButton->setDefault(true);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_textField);
    layout->addWidget(buttons);

    connect(m_textField, &QLineEdit::textEdited, this, &TextFieldViewController::setStringValue);
    connect(m_textField, &QLineEdit::returnPressed, this, [this] {
        if (canAccept())
            accept(m_acceptButton);
    });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] {
        if (canAccept())
            accept(m_acceptButton);
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    connect(this, &KRViewController::canAcceptChanged, this,
            [this] { m_acceptButton->setEnabled(canAccept()); });
    m_acceptButton->setEnabled(canAccept());
    view->resize(view->sizeHint().expandedTo(QSize(280, 0)));
}

void TextFieldViewController::setTitleString(const QString &title)
{
    if (title == m_titleString && title.isNull() == m_titleString.isNull())
        return;
    m_titleString = title;
    if (m_titleLabel)
        m_titleLabel->setText(title);
    emit titleStringChanged();
}

void TextFieldViewController::setStringValue(const QString &value)
{
    if (value == m_stringValue && value.isNull() == m_stringValue.isNull())
        return;
    const bool couldAccept = canAccept();
    m_stringValue = value;
    if (m_textField && m_textField->text() != value)
        m_textField->setText(value);
    emit stringValueChanged();
    if (couldAccept != canAccept())
        emit canAcceptChanged();
}

void TextFieldViewController::setEmptyStringIsValid(bool valid)
{
    if (valid == m_emptyStringIsValid)
        return;
    const bool couldAccept = canAccept();
    m_emptyStringIsValid = valid;
    if (couldAccept != canAccept())
        emit canAcceptChanged();
}

bool TextFieldViewController::canAccept() const
{
    if (m_emptyStringIsValid)
        return true;
    if (m_stringValue.isNull())
        return false;
    return CorvanStringAdditions::corvanNomalizedStringFromString(m_stringValue).has_value();
}

void TextFieldViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_acceptButton)
        return;
    m_acceptButton->setText(strings->localizedStringForProperty(QStringLiteral("ok"), currentLanguageCode()));
    m_cancelButton->setText(
        strings->localizedStringForProperty(QStringLiteral("cancel"), currentLanguageCode()));
}

// Popover.

bool TextFieldPopoverController::popoverShouldClose(ResizingPopover *)
{
    return false;
}
