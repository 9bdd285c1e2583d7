/*
 * Keeps one process-wide factory that make() calls for a new browser.
 */
#include "insurance/InsuranceWebView.h"

namespace {

InsuranceWebView::Maker &installedMaker()
{
    // Built on first use, so the order of static initialisation in other files does not matter.
    static InsuranceWebView::Maker maker;
    return maker;
}

} // namespace

InsuranceWebView::InsuranceWebView(QWidget *parent)
    : QWidget(parent)
{ }

InsuranceWebView::~InsuranceWebView() = default;

void InsuranceWebView::setMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}

bool InsuranceWebView::canMake()
{
    return static_cast<bool>(installedMaker());
}

InsuranceWebView *InsuranceWebView::make(QWidget *parent)
{
    return canMake() ? installedMaker()(parent) : nullptr;
}
