#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>

class DragDropImageView;
class FullScreenAppearingWindow;
class MetablobDataObject;
class QAbstractAnimation;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMimeData;
class QToolButton;
class QWidget;

// A chart's pictures side by side on the whole screen: a strip below holds
// every picture the media tab hands in, a grid of 2, 4 or 6 cells above holds
// what the user drags into it (from the strip, another cell, the file
// manager or another program). The window opens over the media tab's browser
// area, fades in, then takes the screen; leaving full screen (its button or
// Escape) takes it back there and fades it out. Nothing is stored.
class FullScreenImageLayoutPanelController : public KRWindowController
{
    Q_OBJECT

public:
    struct Item
    {
        QImage image;
        QString title;
        QString subtitle;
    };

    explicit FullScreenImageLayoutPanelController(QObject *parent = nullptr);
    ~FullScreenImageLayoutPanelController() override;

    static QString windowNibIdentifier() { return QStringLiteral("FullScreenImageLayoutPanelController"); }

    // Opens over the screen rectangle with the media items' pictures for the
    // chart; while already on the whole screen only the strip is refilled.
    void toggleFullScreenFromScreenFrame(const QRect &screenFrame, const QList<MetablobDataObject *> &items,
                                         const std::optional<CorvanPerson> &person);
    bool isFullScreen() const;
    // The window takes the whole screen, or goes back and fades out.
    void toggleFullScreenMode();
    // The panel's window; its Escape key toggles full screen both ways.
    FullScreenAppearingWindow *fullScreenAppearingWindow() const;

    // The strip: each item's best image at once, its cached file's picture
    // when read off the main thread (smallItemPictureRead).
    void setSmallItemsWithMetablobDataObjects(const QList<MetablobDataObject *> &items);
    const QList<Item> &smallItemArray() const { return m_smallItems; }
    const QList<Item> &bigItemArray() const { return m_bigItems; }
    int bigImageCount() const { return m_bigImageCount; }
    // 2, 4 or 6 cells (2 x 1, 2 x 2, 3 x 2); any other count changes nothing.
    void setBigImageCount(int count);
    // Six empty cells, whatever the count.
    void resetBigItems();
    // The columns and rows the grid allows for the count.
    QSize bigGridShape() const { return m_bigGridShape; }

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    // None for the office's own chart.
    QString patientName() const;

    // A drop on a cell of the strip (small) or the grid: the picture it makes
    // replaces that cell's; false (logged "No New Image") when it makes none.
    bool acceptDrop(bool small, int index, const QMimeData *data, DragDropImageView *source);

    DragDropImageView *bigWell(int index) const;
    DragDropImageView *smallWell(int index) const;
    QComboBox *countSelector() const { return m_countSelector; }
    QLabel *patientNameLabel() const { return m_patientNameLabel; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void fullScreenChanged(bool fullScreen);
    void smallItemPictureRead(int index);

protected:
    Window *makeWindow() override;
    void loadWindow() override;

private:
    Item emptyItem() const;
    void showBigItems();
    void showSmallItems();
    void enterFullScreen();
    void exitFullScreen();
    // What follows the window's own change of state (its button, Escape).
    void windowDidEnterFullScreen();
    void windowDidExitFullScreen();
    void fadeOut();

    void readSmallItemPicture(qsizetype index, quint64 read, const QString &path);

    QList<Item> m_smallItems;
    // Per strip item, the read of its file still awaited (0: none).
    QList<quint64> m_smallItemReads;
    quint64 m_lastSmallItemRead = 0;
    QList<Item> m_bigItems;
    int m_bigImageCount = 2;
    QSize m_bigGridShape {2, 1};
    std::optional<CorvanPerson> m_currentPerson;
    QRect m_frameForNonFullScreenMode;
    QPointer<QAbstractAnimation> m_opening;
    QPointer<QAbstractAnimation> m_closing;
    QLabel *m_patientNameLabel = nullptr;
    QComboBox *m_countSelector = nullptr;
    QToolButton *m_resetButton = nullptr;
    QToolButton *m_toggleButton = nullptr;
    QWidget *m_grid = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    QList<DragDropImageView *> m_bigWells;
    QWidget *m_strip = nullptr;
    QHBoxLayout *m_stripLayout = nullptr;
    QList<DragDropImageView *> m_smallWells;
};
