#pragma once

#include <QLabel>

// An image view that hands the delete and space keys to its owner: the owner
// decides what deleting the shown image means, and the space bar opens a
// preview. Both are signals; "the owner answers" is whether one is connected.
class KRImageView : public QLabel
{
    Q_OBJECT

public:
    explicit KRImageView(QWidget *parent = nullptr);

signals:
    // The delete key is always consumed, also with nothing connected: an
    // image view has nothing of its own to delete.
    void deleteKeyPressed(KRImageView *imageView);
    // The space bar goes to the standard handling when nothing is connected.
    void spacebarPressed(KRImageView *imageView);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
