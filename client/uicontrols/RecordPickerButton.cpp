/*
 * Ties a press to the subclass's picker and keeps the button's text equal to currentButtonTitle.
 * Set-up, a language change and the subclasses' own updates all go through updateTitle.
 */
#include "uicontrols/RecordPickerButton.h"

RecordPickerButton::RecordPickerButton(QWidget *parent)
    : MobileButton(parent)
{ }

void RecordPickerButton::setUp()
{
    // A second connection would open the picker twice for one click.
    if (isSetUp())
        return;
    connect(this, &QPushButton::clicked, this, [this] { showPicker(this); });
    MobileButton::setUp();
    updateTitle();
}

void RecordPickerButton::resetActiveQueries()
{
    MobileButton::resetActiveQueries();
    readChoiceAgain();
}

void RecordPickerButton::abortActiveQueries()
{
    MobileButton::abortActiveQueries();
    clearChoice();
}

void RecordPickerButton::setCurrentLanguageCode(const QString &languageCode)
{
    MobileButton::setCurrentLanguageCode(languageCode);
    updateTitle();
}

void RecordPickerButton::showPicker(QObject *sender)
{
    if (auto *anchor = qobject_cast<QWidget *>(sender))
        openPicker(anchor);
}

void RecordPickerButton::updateTitle()
{
    const QString title = currentButtonTitle();
    // An unchanged title emits nothing, so repeated updates are harmless.
    if (text() == title)
        return;
    setText(title);
    emit currentButtonTitleChanged();
}
