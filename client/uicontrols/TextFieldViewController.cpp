/*
 * Keeps the title and text in members, which hold with or without a loaded view, and mirrors them
 * into the widgets once those exist. Typing and setStringValue share one path, which also tells
 * when canAccept flips.
 */
#include "uicontrols/TextFieldViewController.h"

#include "uistrings/CorvanStringAdditions.h"

#include <QLabel>
#include <QLineEdit>

TextFieldViewController::TextFieldViewController(QObject *parent)
    : TitledTextViewController(parent)
{ }

TextFieldViewController::~TextFieldViewController() = default;

void TextFieldViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("TextFieldViewController"));
    m_textField = new QLineEdit(view);
    m_textField->setMinimumWidth(240);
    layOutTitledView({m_textField}, -1, 280);
    // textEdited fires for the user's edits only, so the setText in setStringValue does not call
    // back here.
    connect(m_textField, &QLineEdit::textEdited, this, &TextFieldViewController::setStringValue);
    connect(m_textField, &QLineEdit::returnPressed, this, &TextFieldViewController::acceptIfPossible);
}

void TextFieldViewController::setTitleString(const QString &title)
{
    if (title == m_titleString && title.isNull() == m_titleString.isNull())
        return;
    m_titleString = title;
    if (titleLabel())
        titleLabel()->setText(title);
    emit titleStringChanged();
}

void TextFieldViewController::setStringValue(const QString &value)
{
    // Qt compares a null and an empty string as equal, so nullness is checked too: going from null
    // to "" still counts as a change.
    if (value == m_stringValue && value.isNull() == m_stringValue.isNull())
        return;
    // Taken before the change to compare afterwards: by default, "" to "A" emits canAcceptChanged,
    // "A" to "An" does not.
    const bool couldAccept = canAccept();
    m_stringValue = value;
    // Text just typed is already in the field; setting it again would move the cursor to the end.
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
    // Accepts even a null text, one never set or typed.
    if (m_emptyStringIsValid)
        return true;
    if (m_stringValue.isNull())
        return false;
    return CorvanStringAdditions::corvanNomalizedStringFromString(m_stringValue).has_value();
}
