/*
 * Wraps the controller of the two lists as a pane for the media browser, making it at once and
 * passing the shown item on to it.
 */
#include "chart/MetablobDiagnosisProductPane.h"

#include "chart/MetablobDiagnosisProductViewController.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Room for a few tags in each list before it scrolls.
constexpr int PaneHeight = 120;

} // namespace

MetablobDiagnosisProductPane::MetablobDiagnosisProductPane(QObject *owner)
    : m_controller(create<MetablobDiagnosisProductViewController>(owner))
{
    QWidget *view = m_controller->view();
    view->setObjectName(QStringLiteral("metablobDiagnosisProductView"));
    // The controller works out minHeight in its loadView, so the view is asked for first.
    // Fractions round up: 131.2 gives 132, while 40 gives the pane's own 120.
    view->setMinimumHeight(std::max(PaneHeight, int(std::ceil(m_controller->minHeight()))));
}

MetablobDiagnosisProductPane::~MetablobDiagnosisProductPane()
{
    delete m_controller.data();
}

MetablobDiagnosisProductViewController *MetablobDiagnosisProductPane::controller() const
{
    return m_controller;
}

QWidget *MetablobDiagnosisProductPane::view()
{
    // The controller is held by a guarded pointer and may go before the pane does; the view is
    // then null and showMetablob does nothing.
    return m_controller ? m_controller->view() : nullptr;
}

void MetablobDiagnosisProductPane::showMetablob(const std::optional<CorvanMetablob> &metablob)
{
    if (m_controller)
        m_controller->setCurrentMetablob(metablob);
}
