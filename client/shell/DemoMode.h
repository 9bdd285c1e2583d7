#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QWidget;

// The program in sample-data mode (Corvan --demo PACKAGE): starts the sample
// server through the DemoController, logs the login manager in to it as the
// sample staff member, and once the connection is valid shows the
// sample-data notice and moves the sample appointments to today. With a
// screenshot path it then writes a picture of the main window and says
// where. Ctrl-C (SIGINT) and SIGTERM quit the program; quitting drops the
// connection, stops the sample server and removes its folder.
//
// This is the part of the application's start-up and connection events
// that the mode needs until the application delegate takes them over.
class DemoMode : public QObject
{
    Q_OBJECT

public:
    DemoMode(QWidget *mainWindow, const QString &screenshotPath, QObject *parent = nullptr);
    ~DemoMode() override;

    void start();
    // What quitting does (the program calls it when it is about to quit):
    // drops the connection, stops the sample server and removes its folder.
    void shutDown();

signals:
    // The sample practice is open (the appointments moved, the picture
    // written when one was asked for).
    void ready();

private:
    void demoStarted(bool started);
    void connectionIsValid();
    void connectionAttemptFailed();
    void failWithAlert();
    void writeScreenshot();
    void watchQuitSignals();

    QPointer<QWidget> m_mainWindow;
    QString m_screenshotPath;
    bool m_didMoveAppointments = false;
    QSocketNotifier *m_signalNotifier = nullptr;
};
