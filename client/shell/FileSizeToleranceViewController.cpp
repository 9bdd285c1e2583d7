/*
 * Keeps a slider, a text label and a stored byte count in step. The store holds the only copy of
 * the value: a slider move is written there, and refresh() then reads it back into the widgets, as
 * it does when the preferences change elsewhere. refresh() and the language change may come before
 * setUp(), when there are no widgets yet.
 */
#include "shell/FileSizeToleranceViewController.h"

#include "shell/KRUserDefaultsManager.h"
#include "text/LocalizedStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double BytesPerMegabyte = 1024.0 * 1024.0;
// The slider moves in tenths of a megabyte, from never (0) to 20 MB.
constexpr int SliderStepsPerMegabyte = 10;
constexpr int SliderMaximum = 20 * SliderStepsPerMegabyte;
constexpr int PaneWidth = 520;

} // namespace

KRUserDefaultsManager *FileSizeToleranceViewController::sharedDefaultsManager() const
{
    return m_defaults.data();
}

FileSizeToleranceViewController *FileSizeToleranceViewController::sharedInstance()
{
    return KRViewController::sharedInstance<FileSizeToleranceViewController>();
}

FileSizeToleranceViewController::FileSizeToleranceViewController(QObject *parent)
    : KRViewController(parent)
{ }

FileSizeToleranceViewController::~FileSizeToleranceViewController() = default;

void FileSizeToleranceViewController::setUp()
{
    // A second run would build the widgets and connections again.
    if (isSetUp())
        return;
    KRViewController::setUp();
    QWidget *root = view();
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    m_titleLabel = new QLabel(root);
    m_titleLabel->setWordWrap(true);
    layout->addWidget(m_titleLabel);
    auto *row = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, root);
    m_slider->setRange(0, SliderMaximum);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(SliderStepsPerMegabyte);
    m_slider->setTickInterval(SliderStepsPerMegabyte);
    m_slider->setTickPosition(QSlider::TicksBelow);
    row->addWidget(m_slider, 1);
    m_valueLabel = new QLabel(root);
    // Room for the widest number the slider can set keeps the slider's length steady while it is
    // dragged.
    m_valueLabel->setMinimumWidth(m_valueLabel->fontMetrics().horizontalAdvance(QStringLiteral("20.00MB"))
                                  + 8);
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_valueLabel);
    layout->addLayout(row);
    m_explanationLabel = new QLabel(root);
    m_explanationLabel->setWordWrap(true);
    QFont small = m_explanationLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_explanationLabel->setFont(small);
    layout->addWidget(m_explanationLabel);
    layout->addStretch(1);
    // Only moves by the user reach the store; the flag holds back those that refresh() makes.
    connect(m_slider, &QSlider::valueChanged, this, [this](int steps) {
        if (!m_updatingSlider)
            setToleranceValue(double(steps) / SliderStepsPerMegabyte);
    });
    // A store set before setUp() is kept.
    if (!m_defaults)
        setSharedDefaultsManager(KRUserDefaultsManager::sharedInstance());
    // Fills the labels just made; this has to come before the resize, which measures the wrapped
    // texts.
    setCurrentLanguageCode(currentLanguageCode());
    // The pane is as tall as its texts at the width of the other panes, not
    // a widget's default size.
    root->resize(PaneWidth,
                 std::max(layout->totalHeightForWidth(PaneWidth), layout->totalMinimumSize().height()));
}

void FileSizeToleranceViewController::setSharedDefaultsManager(KRUserDefaultsManager *defaults)
{
    // The former store must no longer trigger refreshes here. A null store is accepted: the value
    // then reads as 0 and writes are ignored.
    if (m_defaultsConnection)
        disconnect(m_defaultsConnection);
    m_defaults = defaults;
    if (defaults)
        m_defaultsConnection = connect(defaults, &KRUserDefaultsManager::userPreferencesChanged, this,
                                       &FileSizeToleranceViewController::refresh);
    refresh();
}

void FileSizeToleranceViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_titleLabel)
        return;
    m_titleLabel->setText(strings->fileSizeImportToleranceTitle());
    m_explanationLabel->setText(strings->fileSizeImportToleranceExplanation());
    refresh();
}

double FileSizeToleranceViewController::toleranceValue() const
{
    const qint64 bytes = m_defaults ? m_defaults->fileSizeImportTolerancePreference() : 0;
    return double(bytes) / BytesPerMegabyte;
}

void FileSizeToleranceViewController::setToleranceValue(double megabytes)
{
    // NaN, infinite and negative values are dropped without a refresh, since they have no
    // meaningful byte count.
    if (!m_defaults || !std::isfinite(megabytes) || megabytes < 0)
        return;
    // Slider step 3 is 0.3 MB, or 314572.8 bytes, stored as 314572.
    m_defaults->setFileSizeImportTolerancePreference(qint64(std::trunc(megabytes * BytesPerMegabyte)));
    // A refused write leaves the stored value: show it again.
    refresh();
}

QString FileSizeToleranceViewController::sliderLabel() const
{
    const double value = toleranceValue();
    if (value > 0)
        return QString::asprintf("%.2fMB", value);
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->never() : QString();
}

void FileSizeToleranceViewController::refresh()
{
    if (m_slider) {
        // Setting the slider emits valueChanged, which would write the rounded position back. A
        // stored 25 MB asks for step 250 and is held at 200; without the flag, merely showing it
        // would cut the preference to 20 MB. The label still shows 25.00MB.
        m_updatingSlider = true;
        // Rounding to the nearest step makes up for the cut to whole bytes: 314572 bytes come back
        // as about 2.99999 steps, which must show as 3 and not 2.
        m_slider->setValue(int(std::lround(toleranceValue() * SliderStepsPerMegabyte)));
        m_updatingSlider = false;
        m_valueLabel->setText(sliderLabel());
    }
    // Also emitted when the value is unchanged, and before the widgets exist.
    emit toleranceValueChanged();
}
