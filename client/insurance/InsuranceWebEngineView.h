#pragma once

#include "insurance/InsuranceWebView.h"

class QWebEngineView;

// The insurance screens' browser on Qt WebEngine, with the engine's own
// defaults: a certificate the system does not trust is refused, a failed
// load shows the engine's error page, and the pages' cookies stay in the
// engine's profile of this user.
class InsuranceWebEngineView final : public InsuranceWebView
{
    Q_OBJECT

public:
    explicit InsuranceWebEngineView(QWidget *parent = nullptr);
    ~InsuranceWebEngineView() override;

    // Makes this the browser of the insurance screens.
    static void install();

    void load(const QUrl &page) override;
    QUrl url() const override;
    QString title() const override;

private:
    QWebEngineView *m_view = nullptr;
};
