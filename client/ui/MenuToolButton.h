#pragma once

#include <QToolButton>

// A tool button whose text opens a menu at once (the lists' Print buttons):
// it asks for room for the menu's arrow beside its text, which the style
// draws in the button's corner without counting it, so a short text is not
// drawn under the arrow.
class MenuToolButton : public QToolButton
{
public:
    explicit MenuToolButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
