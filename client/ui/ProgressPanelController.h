#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class Window;

// A progress sheet over the program's main window: a title, a subtitle, and a
// determinate or indeterminate progress bar. Without a main window it shows
// as an application-modal window instead.
class ProgressPanelController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isProcessing READ isProcessing WRITE setIsProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(QString progressTitle READ progressTitle WRITE setProgressTitle NOTIFY progressChanged)
    Q_PROPERTY(
        QString progressSubtitle READ progressSubtitle WRITE setProgressSubtitle NOTIFY progressChanged)
    Q_PROPERTY(bool isIndeterminate READ isIndeterminate WRITE setIsIndeterminate NOTIFY progressChanged)
    Q_PROPERTY(double progressMinValue READ progressMinValue WRITE setProgressMinValue NOTIFY progressChanged)
    Q_PROPERTY(double progressMaxValue READ progressMaxValue WRITE setProgressMaxValue NOTIFY progressChanged)
    Q_PROPERTY(double progressCurrentValue READ progressCurrentValue WRITE setProgressCurrentValue NOTIFY
                   progressChanged)

public:
    explicit ProgressPanelController(QObject *parent = nullptr);
    ~ProgressPanelController() override;

    // Builds the window (create<ProgressPanelController>() calls it).
    void setUp();
    Window *window() const;

    // Begins the sheet on the main window (MainWindowViewController).
    void showProgressSheet();
    // Clears isProcessing, ends the sheet and hides the window; a window that
    // is no sheet is only hidden.
    void hideProgressSheet();
    bool isSheet() const;

    bool isProcessing() const { return m_isProcessing; }
    void setIsProcessing(bool processing);
    const QString &progressTitle() const { return m_progressTitle; }
    void setProgressTitle(const QString &title);
    const QString &progressSubtitle() const { return m_progressSubtitle; }
    void setProgressSubtitle(const QString &subtitle);
    bool isIndeterminate() const { return m_isIndeterminate; }
    void setIsIndeterminate(bool indeterminate);
    double progressMinValue() const { return m_progressMinValue; }
    void setProgressMinValue(double value);
    double progressMaxValue() const { return m_progressMaxValue; }
    void setProgressMaxValue(double value);
    double progressCurrentValue() const { return m_progressCurrentValue; }
    void setProgressCurrentValue(double value);

signals:
    void isProcessingChanged(bool isProcessing);
    void progressChanged();

private:
    void updateWindow();

    QPointer<Window> m_window;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_subtitleLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    bool m_isSheet = false;
    bool m_isProcessing = false;
    QString m_progressTitle;
    QString m_progressSubtitle;
    bool m_isIndeterminate = false;
    double m_progressMinValue = 0;
    double m_progressMaxValue = 100;
    double m_progressCurrentValue = 0;
};
