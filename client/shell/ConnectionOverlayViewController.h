#pragma once

#include "ui/MobileViewController.h"

class LoginManager;
class QLabel;
class QProgressBar;
class RoundedRectangle;

// A small view any window can carry: the login manager's status line and,
// where the window allows it, a spinner while a connection attempt runs.
class ConnectionOverlayViewController : public MobileViewController
{
    Q_OBJECT
    Q_PROPERTY(bool showActivity READ showActivity WRITE setShowActivity NOTIFY isProcessingChanged)
    Q_PROPERTY(QString informativeText READ informativeText NOTIFY informativeTextChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)

public:
    explicit ConnectionOverlayViewController(QObject *parent = nullptr);

    void setUp() override;

    bool showActivity() const { return m_showActivity; }
    void setShowActivity(bool showActivity);
    // The login manager's status line.
    QString informativeText() const;
    // The spinner runs: activity allowed and an attempt under way.
    bool isProcessing() const;

    void setIsConnecting(bool value) override;

    QLabel *textLabel() const { return m_textLabel; }
    QProgressBar *spinner() const { return m_spinner; }
    RoundedRectangle *backing() const { return m_backing; }

signals:
    void informativeTextChanged();
    void isProcessingChanged();

protected:
    void loadView() override;

private:
    void refresh();
    LoginManager *manager() const;

    bool m_showActivity = true;
    QString m_lastText;
    bool m_lastProcessing = false;
    QLabel *m_textLabel = nullptr;
    QProgressBar *m_spinner = nullptr;
    RoundedRectangle *m_backing = nullptr;
};
