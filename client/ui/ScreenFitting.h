#pragma once

#include <QMargins>
#include <QRect>
#include <QScrollArea>

class QWidget;

// Keeps a window that opens over another whole on a small screen: its frame
// fits the screen's available area, centred over the other window's frame
// as far as the area allows, so that its title bar and its buttons are
// always in reach.
namespace ScreenFitting {

// The frame the window system draws around window: the one it had when last
// shown; before its first showing, that of `like` (a window of the same
// kind, already shown); none when neither is known.
QMargins frameMargins(const QWidget *window, const QWidget *like);

// The area window may take: the available geometry of over's screen (the
// primary screen's without over).
QRect availableArea(const QWidget *over);

// The size fitAndCentre gives window.
QSize fittedSize(const QWidget *window, const QWidget *over, const QRect &available);

// Gives window its size (at least its size hint, as far as `available`
// holds it with the frame) and puts its frame centred over over's frame
// (the centre of `available` without over), moved inside `available` where
// it would reach past it. Set while the window is hidden, the place holds:
// neither Qt's own centring nor the window manager's placement moves it.
void fitAndCentre(QWidget *window, const QWidget *over, const QRect &available);

} // namespace ScreenFitting

// A frameless scroll area around a window's form that asks for the form's
// whole size with room for its scroll bar beside it, so that the window
// opens as large as the form wants, and for a few lines as its minimum
// height: on a screen too short for the form, the form scrolls instead of
// pushing the window's buttons off the screen. It never scrolls sideways.
class FormScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit FormScrollArea(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The form asks for another size.
    void formHintChanged();

protected:
    bool viewportEvent(QEvent *event) override;
};
