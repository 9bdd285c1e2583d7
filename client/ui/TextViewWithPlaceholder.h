#pragma once

#include <QPlainTextEdit>

// A multi-line text field that shows a grey hint while it is empty and not
// being edited (the allergy editor says there that no allergies are known).
// The hint disappears as soon as the field takes the focus, so it is never
// mistaken for typed text.
class TextViewWithPlaceholder : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString placeholderString READ placeholderString WRITE setPlaceholderString)

public:
    explicit TextViewWithPlaceholder(QWidget *parent = nullptr);

    // Never null: a null text is stored as "".
    QString placeholderString() const { return m_placeholderString; }
    void setPlaceholderString(const QString &placeholder);

    // Whether the hint is drawn now: the field is empty (a single space is
    // text) and is not its window's focus field (also while another window
    // is active).
    bool isShowingPlaceholder() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_placeholderString = QStringLiteral("");
};
