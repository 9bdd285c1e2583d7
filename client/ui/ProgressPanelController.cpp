/*
 * Drives a progress window that is built once and then shown and hidden as needed. The setters
 * store their values whether or not the window exists; updateWindow() copies them into the
 * widgets, and setUp() ends with it, so values set early still appear. Showing the window ties it
 * to the main window as a sheet, and hiding it undoes that tie.
 */
#include "ui/ProgressPanelController.h"

#include "ui/MainWindowViewController.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The bar counts in steps of this much of its extent, so fractional values
// move it smoothly.
constexpr int BarResolution = 10000;
} // namespace

ProgressPanelController::ProgressPanelController(QObject *parent)
    : QObject(parent)
{ }

ProgressPanelController::~ProgressPanelController()
{
    // Once hidden, the window has no parent that would delete it. If the main window took it down
    // while it was a sheet, the QPointer is null and this does nothing.
    delete m_window.data();
}

void ProgressPanelController::setUp()
{
    // Also makes a second call harmless; if the window was destroyed with its parent, a new one is
    // built and the label and bar pointers are replaced.
    if (m_window)
        return;
    m_window = new Window;
    m_window->setObjectName(QStringLiteral("ProgressPanelController"));
    // The sheet is taken down by its owner, never by a key or a close button.
    m_window->setCloseHandler([](int) {});
    m_window->setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(20, 16, 20, 16);
    m_titleLabel = boldLabel(m_window);
    m_subtitleLabel = plainLabel(m_window);
    m_subtitleLabel->setWordWrap(true);
    m_progressBar = new QProgressBar(m_window);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMinimumWidth(360);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_subtitleLabel);
    layout->addWidget(m_progressBar);
    updateWindow();
}

Window *ProgressPanelController::window() const
{
    return m_window.data();
}

bool ProgressPanelController::isSheet() const
{
    return m_isSheet && m_window && m_window->parentWidget();
}

void ProgressPanelController::showProgressSheet()
{
    setUp();
    if (m_window->isVisible())
        return;
    if (QWidget *mainWindow = MainWindowViewController::mainWindow()) {
        // The flags are passed along because setParent() without them would turn the window into a
        // child embedded in the main window. Changing the parent also hides a widget, so show()
        // has to follow.
        m_window->setParent(mainWindow, m_window->windowFlags());
        m_window->setWindowModality(Qt::WindowModal);
        m_isSheet = true;
    } else {
        m_window->setWindowModality(Qt::ApplicationModal);
    }
    m_window->show();
    m_window->raise();
}

void ProgressPanelController::hideProgressSheet()
{
    // Done before the window check, so the flag is cleared even if no window was ever built.
    setIsProcessing(false);
    if (!m_window)
        return;
    m_window->hide();
    // Must be asked before m_isSheet is cleared. Detaching keeps the hidden window from being
    // destroyed along with the main window.
    if (isSheet())
        m_window->setParent(nullptr, m_window->windowFlags());
    m_isSheet = false;
    m_window->setWindowModality(Qt::NonModal);
}

void ProgressPanelController::setIsProcessing(bool processing)
{
    if (processing == m_isProcessing)
        return;
    m_isProcessing = processing;
    emit isProcessingChanged(processing);
}

// An unchanged value neither redraws nor signals. On a change the widgets are updated before the
// signal, so a directly connected slot finds the bar already current.
#define CORVAN_PROGRESS_SETTER(Setter, Member, Type)                                                         \
    void ProgressPanelController::Setter(Type value)                                                         \
    {                                                                                                        \
        if (Member == value)                                                                                 \
            return;                                                                                          \
        Member = value;                                                                                      \
        updateWindow();                                                                                      \
        emit progressChanged();                                                                              \
    }

CORVAN_PROGRESS_SETTER(setProgressTitle, m_progressTitle, const QString &)
CORVAN_PROGRESS_SETTER(setProgressSubtitle, m_progressSubtitle, const QString &)
CORVAN_PROGRESS_SETTER(setIsIndeterminate, m_isIndeterminate, bool)
CORVAN_PROGRESS_SETTER(setProgressMinValue, m_progressMinValue, double)
CORVAN_PROGRESS_SETTER(setProgressMaxValue, m_progressMaxValue, double)
CORVAN_PROGRESS_SETTER(setProgressCurrentValue, m_progressCurrentValue, double)

void ProgressPanelController::updateWindow()
{
    if (!m_window)
        return;
    m_titleLabel->setText(m_progressTitle);
    m_subtitleLabel->setText(m_progressSubtitle);
    // Hidden when empty, so that it takes up no row in the layout.
    m_subtitleLabel->setVisible(!m_progressSubtitle.isEmpty());
    const double extent = m_progressMaxValue - m_progressMinValue;
    // Written as !(extent > 0) so that a NaN extent lands here too, along with equal or reversed
    // limits; the division below then has a positive divisor. Without the indeterminate flag the
    // range is 0..1 at value 0, an empty bar and not a busy one.
    if (m_isIndeterminate || !(extent > 0)) {
        // A range of 0..0 is the bar's busy state.
        m_progressBar->setRange(0, m_isIndeterminate ? 0 : 1);
        m_progressBar->setValue(0);
        return;
    }
    // With limits 0 and 100, a current value of 25 gives 0.25 and the bar shows 2500 of 10000; a
    // value of 150 is clamped to 1.0 and shows a full bar.
    const double fraction = std::clamp((m_progressCurrentValue - m_progressMinValue) / extent, 0.0, 1.0);
    m_progressBar->setRange(0, BarResolution);
    m_progressBar->setValue(int(std::lround(fraction * BarResolution)));
}
