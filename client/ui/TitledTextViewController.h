#pragma once

#include "ui/KRViewController.h"

#include <QList>
#include <QSize>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The content of the small text popovers (a name, a note, the allergies): a
// bold title over the popover's own field, and OK and Cancel. OK is the
// default button (Return) and is enabled while canAccept() holds; it accepts
// only then. Cancel cancels; Escape and a click elsewhere are the popover's.
// The buttons' texts follow the language.
class TitledTextViewController : public KRViewController
{
    Q_OBJECT

public:
    using KRViewController::KRViewController;

    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // Overrides set their own texts after this.
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    // Lays out the view: the title, the rows (the one at stretchRow takes
    // the height left, none with -1), then the buttons; the view is at least
    // minimumWidth wide. Called from loadView.
    QVBoxLayout *layOutTitledView(const QList<QWidget *> &rows, int stretchRow, int minimumWidth);
    // OK's action: accept when canAccept() holds.
    void acceptIfPossible();

private:
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
