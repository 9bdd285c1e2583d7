#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QWidget;

// What the program adds to the sample-data mode (Corvan --demo PACKAGE)
// beside the application delegate, whose login sheet starts the sample
// server and logs in, and which shows the sample-data notice and moves the
// sample appointments to today: the window's title, a picture of the main
// window once the sample practice is open (with a screenshot path), and an
// end with status 1 when the sample cannot be opened. Ctrl-C (SIGINT) and
// SIGTERM quit the program, whose shut-down stops the sample server and
// removes its folder.
class DemoMode : public QObject
{
    Q_OBJECT

public:
    DemoMode(QWidget *mainWindow, const QString &screenshotPath, QObject *parent = nullptr);
    ~DemoMode() override;

    // Before the delegate's start-up.
    void start();

signals:
    // The sample practice is open (the appointments moved, the picture
    // written when one was asked for).
    void ready();

private:
    void connectionIsValid();
    void connectionAttemptFailed();
    void failWithAlert();
    void writeScreenshot();
    void watchQuitSignals();

    QPointer<QWidget> m_mainWindow;
    QString m_screenshotPath;
    bool m_isOpen = false;
    QSocketNotifier *m_signalNotifier = nullptr;
};
