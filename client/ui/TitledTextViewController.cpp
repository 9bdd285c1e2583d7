/*
 * Builds a view of title, given rows and two buttons, and keeps the buttons for later use. OK runs
 * through acceptIfPossible, while Cancel goes straight to cancel. A language change rewrites the
 * button texts once they exist.
 */
#include "ui/TitledTextViewController.h"

#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "ui/SheetButtons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QVBoxLayout *TitledTextViewController::layOutTitledView(const QList<QWidget *> &rows, int stretchRow,
                                                        int minimumWidth)
{
    QWidget *view = this->view();
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(14, 12, 14, 10);
    m_titleLabel = boldLabel(view);
    layout->addWidget(m_titleLabel);
    // A stretchRow of -1 equals no index, so each row gets stretch 0.
    for (int row = 0; row < rows.size(); ++row)
        layout->addWidget(rows[row], row == stretchRow ? 1 : 0);
    // The lambdas capture this and read the button members when clicked, so assigning those
    // members afterwards is early enough.
    const SheetButtons buttons = SheetButtons::add(
        layout, this, [this] { acceptIfPossible(); }, [this] { cancel(m_cancelButton); });
    buttons.enableAcceptWhileAcceptable(this);
    m_acceptButton = buttons.accept;
    m_cancelButton = buttons.cancel;
    // Measured last, when the title, rows and buttons all count in the size hint.
    view->resize(view->sizeHint().expandedTo(QSize(minimumWidth, 0)));
    return layout;
}

void TitledTextViewController::acceptIfPossible()
{
    if (canAccept())
        accept(m_acceptButton);
}

void TitledTextViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The language can be set before the view is laid out. Both buttons are assigned together, so
    // testing one covers both.
    if (!strings || !m_acceptButton)
        return;
    m_acceptButton->setText(strings->localizedStringForProperty(QStringLiteral("ok"), currentLanguageCode()));
    m_cancelButton->setText(
        strings->localizedStringForProperty(QStringLiteral("cancel"), currentLanguageCode()));
}
