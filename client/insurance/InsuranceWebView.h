#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

// A web browser inside an insurance screen. The engine behind it is linked
// only into the program (and the tests that show a page), which installs its
// maker at start; a build without one installs none, and the screens send
// the user to the desktop's browser instead.
class InsuranceWebView : public QWidget
{
    Q_OBJECT

public:
    using Maker = std::function<InsuranceWebView *(QWidget *parent)>;

    ~InsuranceWebView() override;

    // An empty maker takes the installed one away.
    static void setMaker(Maker maker);
    static bool canMake();
    // A new browser in the parent; null when no maker is installed.
    static InsuranceWebView *make(QWidget *parent);

    // Asks for the page; what it shows afterwards is the page's business.
    virtual void load(const QUrl &page) = 0;
    // Where the browser is now (after redirects and the user's navigation).
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;

signals:
    // A page's load ended, shown (true) or failed (false).
    void loadFinished(bool ok);

protected:
    explicit InsuranceWebView(QWidget *parent);
};
