#pragma once

#include <QList>
#include <QListView>

// The page thumbnails of the PDF editor, one column, several chosen at
// once; pages are moved by dragging their thumbnails within the list. A
// drop is taken only from this very list. Each row's data is its page's
// number in the stored document and its quarter turns (the roles below).
class PDFEditorThumbnailViiew : public QListView
{
    Q_OBJECT

public:
    enum Role {
        PageIndexRole = Qt::UserRole + 1,
        QuarterTurnsRole,
        // The page's picture unturned (QImage), turned for its icon.
        PageImageRole,
    };

    explicit PDFEditorThumbnailViiew(QWidget *parent = nullptr);

    // The chosen rows, top to bottom.
    QList<int> selectedRows() const;
    // Moves the rows (in their order) to stand before the row `before` (the
    // end for the row count); they stay chosen. False when nothing moved.
    bool movePages(QList<int> rows, int before);

    // Whether the drag is one of this list's own pages.
    bool acceptsDrop(const QDropEvent *event) const;

signals:
    // Pages were moved by a drag (or movePages).
    void pagesMoved();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int dropRow(const QPoint &position) const;
};
