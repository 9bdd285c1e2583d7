/*
 * Builds one centred card and leaves its wording to the screen that uses it. The constructor
 * creates the labels and the enable button, with the detail and the address hidden. From then on
 * setAddress() shows or hides the address by its content, and addButton() puts further buttons
 * into the same row.
 */
#include "insurance/InsuranceModuleDisabledPage.h"

#include "ui/PlainLabels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

InsuranceModuleDisabledPage::InsuranceModuleDisabledPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("moduleDisabledView"));
    auto *outer = new QVBoxLayout(this);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("moduleDisabledCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setAutoFillBackground(true);
    card->setBackgroundRole(QPalette::Base);
    card->setMinimumSize(420, 200);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(32, 24, 32, 24);
    m_title = boldLabel(card);
    m_title->setObjectName(QStringLiteral("moduleTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    // Scales the size the label already has, so a 10-point title becomes 15.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    m_title->setFont(font);
    m_detail = plainLabel(card);
    m_detail->setObjectName(QStringLiteral("moduleDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    // With side margins of 32, a visible detail widens the card from its minimum of 420 to at
    // least 440 + 64 = 504. While hidden it takes no room.
    m_detail->setFixedWidth(440);
    m_detail->hide();
    m_address = plainLabel(card);
    m_address->setObjectName(QStringLiteral("moduleAddress"));
    m_address->setAlignment(Qt::AlignCenter);
    m_address->setWordWrap(false);
    // A fixed width applies at once, so width() already reads 440 here and setAddress() can
    // measure against it before the first layout.
    m_address->setFixedWidth(m_detail->width());
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_address->hide();
    m_enableButton = new QPushButton(card);
    m_enableButton->setObjectName(QStringLiteral("enableModuleButton"));
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(12);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_enableButton);
    m_buttons->addStretch(1);
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addSpacing(16);
    layout->addWidget(m_detail, 0, Qt::AlignCenter);
    layout->addWidget(m_address, 0, Qt::AlignCenter);
    layout->addSpacing(8);
    layout->addLayout(m_buttons);
    layout->addStretch(1);
    outer->addStretch(1);
    outer->addWidget(card, 0, Qt::AlignCenter);
    outer->addStretch(1);
}

InsuranceModuleDisabledPage::~InsuranceModuleDisabledPage() = default;

void InsuranceModuleDisabledPage::setAddress(const QString &address)
{
    // Word wrapping breaks an address after "https://"; it stays one line,
    // shortened in its middle only when the card is too narrow for it.
    const int room = m_address->width() - 2 * m_address->margin();
    m_address->setText(m_address->fontMetrics().elidedText(address, Qt::ElideMiddle, room));
    // The label's text differs from the address only when it was shortened. Otherwise the empty
    // tip clears one left by an earlier address.
    m_address->setToolTip(m_address->text() == address ? QString() : address);
    m_address->setVisible(!address.isEmpty());
}

QPushButton *InsuranceModuleDisabledPage::addButton(const QString &objectName)
{
    auto *button = new QPushButton(m_enableButton->parentWidget());
    button->setObjectName(objectName);
    // The last item is the trailing stretch, and inserting before it keeps the row centred. With
    // stretch, button, stretch the count is 3, so the first new button goes in at 2 and the next
    // at 3.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}
