#pragma once

#include "ui/TitledTextViewController.h"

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
