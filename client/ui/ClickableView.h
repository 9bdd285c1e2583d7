#pragma once

#include <QWidget>

// A background that takes the keyboard focus for its window when clicked, so a
// click beside a text field ends the editing of that field (and commits it)
// the way office staff expect from clicking on an empty part of a form.
class ClickableView : public QWidget
{
    Q_OBJECT

public:
    explicit ClickableView(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
