#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class KRDataObject;
class QLabel;
class QTimer;
class QWidget;

// The animations of a card list's rows: a new row's card fades in while
// it slides down into its place, a removed row's card fades out while it
// slides down and away (a picture of it, its row being gone). The list
// asks each card's place and opacity while a row enters.
class QuoteRowAnimations : public QObject
{
public:
    static constexpr int DurationMilliseconds = 250;

    // relayout places the cards again (called on every step).
    QuoteRowAnimations(QWidget *viewport, std::function<void()> relayout);
    ~QuoteRowAnimations() override;

    void rowsEntering(const QList<const KRDataObject *> &rows);
    void cardsLeaving(const QList<QWidget *> &cards);

    // A row's card at its place: moved up and faded while the row enters.
    void place(QWidget *card, const KRDataObject *row, const QRect &geometry);
    bool isEntering(const KRDataObject *row) const { return m_entering.contains(row); }
    // The pictures of removed cards still fading.
    QList<QLabel *> leavingCards() const;

private:
    // 0 at the start, 1 at the end.
    double progress(const QElapsedTimer &clock) const;
    void step();

    QWidget *m_viewport;
    std::function<void()> m_relayout;
    QTimer *m_timer = nullptr;
    QHash<const KRDataObject *, QElapsedTimer> m_entering;
    struct Leaving
    {
        QPointer<QLabel> picture;
        QRect from;
        QElapsedTimer clock;
    };
    QList<Leaving> m_leaving;
};
