#pragma once

#include <QAbstractItemView>
#include <QCache>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <vector>

class QNativeGestureEvent;
class QThreadPool;

// The thumbnail grid of the media screens: a virtualised item view over a
// one-column list model, drawing only the cells in sight. Each row gives its
// title (Qt::DisplayRole), subtitle, picture file and identity (the roles
// below); the grid decodes each picture file scaled down to the cell on a
// thread pool of its own, below the main thread in priority (images turned upright by their EXIF orientation,
// PDFs by their first page) and keeps the results by identity and version, so a scrolled or refreshed grid
// draws from memory. Until a picture is decoded, and for rows without a picture file, the row's
// Qt::DecorationRole image is drawn. Items can be laid out in groups, each under a band with its title.
//
// Colour modes: 0 a patient's media, 1 the office chart's media, 2 panels and
// attachment lists, 3 the trash; each in a light and a dark set, following
// the palette.
class KRImageBrowserView : public QAbstractItemView
{
    Q_OBJECT
    Q_PROPERTY(quint64 colorMode READ colorMode WRITE setColorMode)

public:
    enum Role {
        ImageSubtitleRole = Qt::UserRole + 101,
        // The local file to draw the thumbnail from (QString), or empty.
        ImagePathRole,
        // The item's identity and version: a new version decodes again.
        ImageUIDRole,
        ImageVersionRole,
    };

    // A range of rows under one band.
    struct Group
    {
        QString title;
        int first = 0;
        int count = 0;
        bool operator==(const Group &) const = default;
    };

    struct Colors
    {
        QColor background;
        QColor selection;
        QColor cellOutline;
        QColor title;
        QColor highlightedTitle;
        QColor subtitle;
        QColor groupBackground;
    };

    explicit KRImageBrowserView(QWidget *parent = nullptr);
    ~KRImageBrowserView() override;

    // Drawn in the middle of an empty grid, as the tables do.
    const QString &placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString &text);

    quint64 colorMode() const { return m_colorMode; }
    void setColorMode(quint64 mode);
    const Colors &defaultColors() const { return m_defaultColors; }
    void setDefaultColors(const Colors &colors) { m_defaultColors = colors; }
    const Colors &darkModeColors() const { return m_darkModeColors; }
    void setDarkModeColors(const Colors &colors) { m_darkModeColors = colors; }
    // The set the grid draws with now.
    const Colors &appliedColors() const { return m_colors; }
    bool isDarkAppearance() const;

    QList<Group> groups() const { return m_groups; }
    void setGroups(const QList<Group> &groups);

    // 0 (small) to 1 (large).
    double zoomValue() const { return m_zoomValue; }
    void setZoomValue(double value);
    // One cell, picture and texts, at the present zoom.
    QSize cellSize() const;
    int cellSpacing() const { return 8; }

    // What a cell draws besides its picture: a shade under it, its title,
    // its subtitle. Shadowed, titled and subtitled by default.
    enum CellStyle : quint32 {
        ShadowedCellStyle = 1,
        TitledCellStyle = 4,
        SubtitledCellStyle = 8,
    };
    quint32 cellsStyleMask() const { return m_cellsStyleMask; }
    void setCellsStyleMask(quint32 mask);

    // One row scrolled sideways (the image editor's strip) instead of a grid.
    bool singleRow() const { return m_singleRow; }
    void setSingleRow(bool single);
    // The height that shows one row of cells whole, with the sideways
    // scroll bar below it.
    int singleRowHeight() const;

    // The decoded thumbnail of the row, null while none is decoded.
    QImage thumbnailForRow(int row) const;
    // The threads that decode the grids' thumbnails, below the main thread
    // in priority (each lowers itself when it first decodes).
    static QThreadPool *thumbnailPool();
    static void lowerCurrentThreadPriority();
    // Thumbnails asked of the thread pool and not yet back.
    int pendingThumbnailCount() const { return int(m_pending.size()); }
    // Where the band of a group lies, in viewport coordinates.
    QRect groupBandRect(int group) const;

    // The picture a drag out of the grid carries: the first item's
    // thumbnail, small, with the number of items when there are several,
    // and a hot spot that keeps it below and to the right of the pointer,
    // so that what lies under the pointer (a calendar's days, a source
    // list's rows) stays in sight.
    struct DragPicture
    {
        QPixmap pixmap;
        QPoint hotSpot;
    };
    DragPicture dragPicture(const QModelIndexList &indexes) const;
    static constexpr int DragPictureSide = 48;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

signals:
    // Ctrl+I with a selection.
    void infoPanelRequested(const QModelIndexList &indexes);
    void spacebarPressed();
    // Delete or Backspace with a selection.
    void removeItemsRequested(const QModelIndexList &indexes);
    // A pinch: the gesture's magnification.
    void magnified(double delta);
    // A thumbnail arrived from the thread pool.
    void thumbnailDecoded(int row);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Focus moving on to another view of the program closes the preview
    // panel; the panel's own window taking the keyboard does not.
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void updateGeometries() override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void reset() override;

private:
    struct Band
    {
        QRect rect;
        QString title;
    };

    void applyColors();
    void relayout();
    void scheduleRelayout();
    // Rows whose cells meet the rectangle (content coordinates).
    std::pair<int, int> rowRangeIn(const QRect &content) const;
    QString thumbnailKey(const QModelIndex &index, int side) const;
    int decodeSide() const;
    // The side, in points, of a cell's picture area.
    int pictureSide() const;
    void requestThumbnail(const QModelIndex &index);
    void requestScaledThumbnail(const QModelIndex &index, const QString &scaledKey, const QImage &image,
                                int side);
    void insertScaledThumbnail(const QString &scaledKey, const QImage &scaled);
    void thumbnailDidDecode(const QString &key, const QString &uid, const QImage &image,
                            const QString &scaledKey, const QImage &scaled);
    void paintCell(QPainter &painter, const QModelIndex &index, const QRect &cell);
    bool isSelectable(const QModelIndex &index) const;

    quint64 m_colorMode = 0;
    quint32 m_cellsStyleMask = ShadowedCellStyle | TitledCellStyle | SubtitledCellStyle;
    Colors m_defaultColors;
    Colors m_darkModeColors;
    Colors m_colors;
    QList<Group> m_groups;
    double m_zoomValue = 0.4;
    bool m_singleRow = false;
    bool m_layoutPending = false;
    std::vector<QRect> m_cells;
    std::vector<Band> m_bands;
    QSize m_contentSize;
    QCache<QString, QImage> m_thumbnails;
    // The thumbnails as drawn in their cells, by thumbnail, cell size and
    // pixel ratio.
    QCache<QString, QImage> m_scaledThumbnails;
    // Thumbnails and cell copies asked of the threads, with the row asking.
    QHash<QString, QPersistentModelIndex> m_pending;
    QHash<QString, QPersistentModelIndex> m_pendingScaled;
    QSet<QString> m_failed;
    QFont m_titleFont;
    QFont m_highlightedTitleFont;
    QFont m_subtitleFont;
    QFont m_bandFont;
    QString m_placeholderText;
};
