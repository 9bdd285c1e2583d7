#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The content of the main window for the main views that fill the whole
// window (the dictation and reminder views, for example): it shows one of
// them at a time. It holds no data and follows no connection; the views it
// shows do.
class MainWindowViewController : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowViewController(QObject *parent = nullptr);
    ~MainWindowViewController() override;

    // Sized with the main window (put it into the window's layout or make it
    // the central widget).
    QWidget *view() const;

    // Makes the view the only one shown, filling the controller's view. The
    // view already shown stays as it is; a view shown elsewhere moves here.
    // The views taken out are only detached (their controllers own them).
    void replaceMainSubviewWith(QWidget *view);

    // The program's main window, on which panels such as the progress sheet
    // begin: the window of the content controller made last that still has
    // its view in a window; null when there is none.
    static QWidget *mainWindow();

private:
    QPointer<QWidget> m_view;
};
