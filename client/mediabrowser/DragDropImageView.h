#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMimeData;

// The image well of the full-screen layout: one picture, centred and scaled
// to fit, with its caption; dragged onto another well of this program, and
// taking pictures dropped on it. The well only says whether a drag is
// welcome and how it looks; its owner decides what a drop does, by the
// well's index.
class DragDropImageView : public QWidget
{
    Q_OBJECT

public:
    // Wells of this program only: the format carries no data, the drop reads
    // the well being dragged.
    static const QString CollectionViewItemPboardType;
    // A drop on the well at the index: the owner's answer is whether it was
    // taken. source is the well being dragged, for a well's drag.
    using DropHandler = std::function<bool(int index, const QMimeData *data, DragDropImageView *source)>;

    explicit DragDropImageView(int index, QWidget *parent = nullptr);
    ~DragDropImageView() override;

    int index() const { return m_index; }
    void setDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }

    const QImage &image() const { return m_image; }
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    void setItem(const QImage &image, const QString &title, const QString &subtitle);

    bool isHighlighted() const { return m_highlight; }
    // The largest rectangle of the picture's proportions in the picture
    // area, centred; the veil of a welcome drag covers only it.
    QRectF displayedImageRect() const;

    // Whether a drag of this data would be welcome (a picture can be made of
    // it, or it is another well of this program).
    bool welcomes(const QMimeData *data) const;
    // The drop handed to the owner; false: refused.
    bool takeDrop(const QMimeData *data);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF pictureArea() const;

    int m_index;
    DropHandler m_dropHandler;
    QImage m_image;
    QString m_title;
    QString m_subtitle;
    bool m_highlight = false;
    QPoint m_pressedAt;
    bool m_pressed = false;
};
