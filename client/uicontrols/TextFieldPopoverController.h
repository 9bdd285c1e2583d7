#pragma once

#include "ui/KRPopoverController.h"
#include "ui/TitledTextViewController.h"
#include "uicontrols/TextContentPopoverController.h"

#include <QPointer>
#include <QString>

class QLineEdit;

// One line of text under a title, with OK enabled only for a usable text
// and Cancel: the content of the text field popover.
class TextFieldViewController : public TitledTextViewController
{
    Q_OBJECT
    Q_PROPERTY(QString titleString READ titleString WRITE setTitleString NOTIFY titleStringChanged)
    Q_PROPERTY(QString stringValue READ stringValue WRITE setStringValue NOTIFY stringValueChanged)

public:
    explicit TextFieldViewController(QObject *parent = nullptr);
    ~TextFieldViewController() override;

    QString titleString() const { return m_titleString; }
    void setTitleString(const QString &title);
    // The field's text as typed; null until set or typed.
    QString stringValue() const { return m_stringValue; }
    void setStringValue(const QString &value);
    bool emptyStringIsValid() const { return m_emptyStringIsValid; }
    void setEmptyStringIsValid(bool valid);

    // Any text when an empty one is valid; else a text with more than spaces
    // and tabs (a line break counts).
    bool canAccept() const override;

    QLineEdit *textField() const { return m_textField; }

signals:
    void titleStringChanged();
    void stringValueChanged();

protected:
    void loadView() override;

private:
    QString m_titleString;
    QString m_stringValue;
    bool m_emptyStringIsValid = false;
    QLineEdit *m_textField = nullptr;
};

// A popover that asks for one line of text (a name to add or edit). It stays
// open when the user clicks elsewhere and closes only through its OK and
// Cancel buttons (and Escape), so a half-typed name is not taken by a stray
// click. The controller keeps its content, and the last text, for its life.
class TextFieldPopoverController
    : public TextContentPopoverController<KRPopoverController, TextFieldViewController>
{
    Q_OBJECT

public:
    using TextContentPopoverController::TextContentPopoverController;

    // The content when it is a text field view controller.
    TextFieldViewController *popoverTextFieldViewController() const { return textContent(); }

    // A click outside never closes this popover.
    bool popoverShouldClose(ResizingPopover *popover) override;
};
