/*
 * Fills the widget with a QWebEngineView, forwards loading, address and title to it, and passes
 * its loadFinished signal on.
 */
#include "insurance/InsuranceWebEngineView.h"

#include <QVBoxLayout>
#include <QWebEngineView>

InsuranceWebEngineView::InsuranceWebEngineView(QWidget *parent)
    : InsuranceWebView(parent)
    , m_view(new QWebEngineView(this))
{
    m_view->setObjectName(QStringLiteral("webView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &InsuranceWebView::loadFinished);
}

InsuranceWebEngineView::~InsuranceWebEngineView() = default;

void InsuranceWebEngineView::install()
{
    // Has to run before a screen that asks canMake() while it builds its view, or that screen is
    // built without a browser.
    setMaker([](QWidget *parent) -> InsuranceWebView * { return new InsuranceWebEngineView(parent); });
}

void InsuranceWebEngineView::load(const QUrl &page)
{
    m_view->load(page);
}

QUrl InsuranceWebEngineView::url() const
{
    return m_view->url();
}

QString InsuranceWebEngineView::title() const
{
    return m_view->title();
}
