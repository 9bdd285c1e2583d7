#include "insurance/InsuranceModuleDisabledPage.h"

#include "ui/PlainLabels.h"

#include <QFrame>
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
    font.setPointSizeF(font.pointSizeF() * 1.5);
    m_title->setFont(font);
    m_detail = plainLabel(card);
    m_detail->setObjectName(QStringLiteral("moduleDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    m_detail->setFixedWidth(440);
    m_detail->hide();
    m_enableButton = new QPushButton(card);
    m_enableButton->setObjectName(QStringLiteral("enableModuleButton"));
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addSpacing(16);
    layout->addWidget(m_detail, 0, Qt::AlignCenter);
    layout->addSpacing(8);
    layout->addWidget(m_enableButton, 0, Qt::AlignCenter);
    layout->addStretch(1);
    outer->addStretch(1);
    outer->addWidget(card, 0, Qt::AlignCenter);
    outer->addStretch(1);
}

InsuranceModuleDisabledPage::~InsuranceModuleDisabledPage() = default;
