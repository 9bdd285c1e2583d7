#pragma once

#include "media/MetablobDataObjectDelegate.h"
#include "records/CorvanMetablob.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class MetablobDataObject;
class QButtonGroup;
class QListWidget;
class QProgressBar;
class QPushButton;

// Turns stored images a quarter, a half or three quarters of a turn in one
// run, several at once: each image's current version (the edited one when
// there is one) is drawn upright, turned, written as a new file of the same
// image type with the original's metadata (its orientation reset to
// upright) and uploaded as the item's edited version. Items that load as no
// image leave the list; the panel closes itself when every item is done.
//
// Decoding, turning and writing run on the thread pool, one image at a
// time in the given order, so a long turn never holds up the window; the
// uploads start on the main thread as each file is written.
//
// A file that could not be written is not uploaded; every failure is said
// and ends its item, so a run always ends. The turned files are written in
// the process's private folder and removed after their upload, whether it
// succeeded or not.
class MetablobRotationPanelController : public KRWindowController, public MetablobDataObjectDelegate
{
    Q_OBJECT

public:
    // One image of a run.
    struct RotationOperation
    {
        QPointer<MetablobDataObject> metablobDataObject;
        // Uploading the turned file.
        bool isProcessing = false;
        // The turned file is being written on a worker thread.
        bool isTurning = false;
        QString fileName() const;
        // The file the turn starts from: the edited version when there is
        // one, else the original; empty while it is not cached.
        QUrl fileURL() const;
        bool isImageFile() const;
    };

    explicit MetablobRotationPanelController(QObject *parent = nullptr);
    ~MetablobRotationPanelController() override;

    static QString windowNibIdentifier() { return QStringLiteral("MetablobRotationPanelController"); }

    // Starts loading the items (other kinds of record are none here).
    void loadWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs);
    const QList<std::shared_ptr<RotationOperation>> &rotationOperations() const { return m_operations; }
    bool isLoading() const { return m_isLoading; }
    bool isProcessing() const { return m_isProcessing; }

    // 90, 180 or 270 degrees clockwise, as chosen.
    double selectedAngle() const;
    void setSelectedAngle(double degrees);
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *startButton() const { return m_startButton; }

    void startRotating();
    // Starts writing one item on a worker, its upload following once it is
    // written; false (said) when it cannot start. A write that fails later
    // is said and ends its item then.
    bool startRotatingOperation(const std::shared_ptr<RotationOperation> &operation);
    // Empties the list and ends the sheet with 0.
    void cancelRun();

    // The image turned clockwise by the angle, written at the path in the
    // format of the type with the source's metadata, its orientation reset.
    static bool writeTurnedImage(const QString &sourcePath, double degrees, const QString &path);

    void metablobDataObjectDidUpdate(MetablobDataObject *dataObject) override;
    void resetPanel() override;

signals:
    void operationsChanged();

protected:
    void loadWindow() override;

private:
    void turnedFileWritten(const std::shared_ptr<RotationOperation> &operation, const QString &path,
                           bool written);
    void startNextTurn();
    void updateLoading();
    void operationDidEnd(const std::shared_ptr<RotationOperation> &operation);
    void finishIfDone();
    void refreshList();

    QList<std::shared_ptr<RotationOperation>> m_operations;
    // Items of the run still waiting for their turn on the worker.
    QList<std::shared_ptr<RotationOperation>> m_toTurn;
    QListWidget *m_list = nullptr;
    QButtonGroup *m_angles = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_isLoading = false;
    bool m_isProcessing = false;
};
