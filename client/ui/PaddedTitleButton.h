#pragma once

#include <QPushButton>

// A push button whose title keeps one space on each side, so short titles do
// not sit tight against the bezel.
class PaddedTitleButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PaddedTitleButton(QWidget *parent = nullptr);

    // Shows " title "; a null title shows two spaces.
    void setTitle(const QString &title);
};
