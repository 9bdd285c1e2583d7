#include "ui/TitledTextViewController.h"

#include "text/LocalizedStrings.h"
#include "ui/KRWindowController.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QVBoxLayout *TitledTextViewController::layOutTitledView(const QList<QWidget *> &rows, int stretchRow,
                                                        int minimumWidth)
{
    QWidget *view = this->view();
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(14, 12, 14, 10);
    m_titleLabel = KRWindowController::boldLabel(view);
    layout->addWidget(m_titleLabel);
    for (int row = 0; row < rows.size(); ++row)
        layout->addWidget(rows[row], row == stretchRow ? 1 : 0);
    auto *buttons = new QDialogButtonBox(view);
    m_acceptButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_cancelButton = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    m_acceptButton->setDefault(true);
    layout->addWidget(buttons);
    connect(m_acceptButton, &QPushButton::clicked, this, &TitledTextViewController::acceptIfPossible);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    connect(this, &KRViewController::canAcceptChanged, this,
            [this] { m_acceptButton->setEnabled(canAccept()); });
    m_acceptButton->setEnabled(canAccept());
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
    if (!strings || !m_acceptButton)
        return;
    m_acceptButton->setText(strings->localizedStringForProperty(QStringLiteral("ok"), currentLanguageCode()));
    m_cancelButton->setText(
        strings->localizedStringForProperty(QStringLiteral("cancel"), currentLanguageCode()));
}
