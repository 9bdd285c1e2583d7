/*
 * Builds a header strip with a title saying that no patient is selected and a button for changing
 * its size. The type held in m_contactViewType decides the height, the button's icon and the font
 * size, and setContactViewType applies all three. A press of the button only emits a signal; the
 * look changes when a caller sets the other type.
 */
#include "shell/PatientHeaderViewController.h"

#include "text/LocalizedStrings.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The heights of the big and the small header, in points.
constexpr double bigHeaderHeight = 96;
constexpr double smallHeaderHeight = 44;

} // namespace

PatientHeaderViewController::PatientHeaderViewController(QObject *parent)
    : KRViewController(parent)
{ }

PatientHeaderViewController::~PatientHeaderViewController() = default;

void PatientHeaderViewController::loadView()
{
    QWidget *header = view();
    header->setObjectName(QStringLiteral("PatientHeaderView"));
    auto *outer = new QVBoxLayout(header);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(12, 4, 8, 4);
    outer->addLayout(layout, 1);
    // A line between the header and the screen below it.
    auto *line = new QFrame(header);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("noPatientLabel"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setEnabled(false);
    m_sizeButton = new QToolButton(header);
    m_sizeButton->setObjectName(QStringLiteral("sizeActionButton"));
    m_sizeButton->setAutoRaise(true);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_sizeButton, 0, Qt::AlignTop);
    connect(m_sizeButton, &QToolButton::clicked, this, [this] { emit sizeActionButtonPressed(this); });
    header->resize(header->width(), int(bestHeight()));
    // The type stays the same here, so this call sends no bestHeightChanged. It fills in the
    // height, icon and text, which need the widgets just made.
    setContactViewType(m_contactViewType);
}

void PatientHeaderViewController::setContactViewType(quint64 type)
{
    // Compared before the new type is stored. Going from 0 to 1 resizes the header from 96 to 44
    // and then emits 44; setting 1 again emits nothing.
    const bool changed = type != m_contactViewType;
    m_contactViewType = type;
    if (QWidget *header = view())
        header->resize(header->width(), int(bestHeight()));
    if (m_sizeButton) {
        const QStyle *style = m_sizeButton->style();
        m_sizeButton->setIcon(style->standardIcon(type == BigContactView ? QStyle::SP_TitleBarShadeButton
                                                                         : QStyle::SP_TitleBarUnshadeButton));
    }
    retranslate();
    if (changed)
        emit bestHeightChanged(bestHeight());
}

double PatientHeaderViewController::bestHeight() const
{
    // A type other than 0 counts as small, so 1 and 5 both give 44.
    return m_contactViewType == BigContactView ? bigHeaderHeight : smallHeaderHeight;
}

void PatientHeaderViewController::stopBindings()
{
    m_stopped = true;
}

void PatientHeaderViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void PatientHeaderViewController::retranslate()
{
    if (!m_title)
        return;
    m_title->setText(
        LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("noPatientSelectedLabel")));
    // The font size follows the type and the text follows the language, so both kinds of change
    // lead here. Working on a copy of the current font changes nothing but its size.
    QFont font = m_title->font();
    font.setPointSizeF(m_contactViewType == BigContactView ? 16 : 12);
    m_title->setFont(font);
}
