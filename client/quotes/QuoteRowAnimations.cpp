/*
 * Moves cards by elapsed time, not by counted ticks. rowsEntering() and cardsLeaving() start a
 * clock for each row or card and set one shared timer going, whose ticks run step(). Entering
 * cards move through the relayout callback, which is expected to call place() for them, while
 * step() itself moves the pictures of leaving cards. The timer stops once neither kind is left.
 */
#include "quotes/QuoteRowAnimations.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

QuoteRowAnimations::QuoteRowAnimations(QWidget *viewport, std::function<void()> relayout)
    : QObject(viewport)
    , m_viewport(viewport)
    , m_relayout(std::move(relayout))
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, &QuoteRowAnimations::step);
}

QuoteRowAnimations::~QuoteRowAnimations()
{
    // The pictures are children of the viewport, which may have deleted them already; the QPointer
    // is then null and the delete does nothing.
    for (const Leaving &leaving : std::as_const(m_leaving))
        delete leaving.picture.data();
}

double QuoteRowAnimations::progress(const QElapsedTimer &clock) const
{
    // A late tick is clamped: 125 ms gives 0.5, 300 ms gives 1.0.
    return std::clamp(double(clock.elapsed()) / DurationMilliseconds, 0.0, 1.0);
}

void QuoteRowAnimations::rowsEntering(const QList<const KRDataObject *> &rows)
{
    for (const KRDataObject *row : rows) {
        QElapsedTimer clock;
        clock.start();
        // A row already entering starts again from 0, as insert() replaces its clock.
        m_entering.insert(row, clock);
    }
    if (!rows.isEmpty())
        m_timer->start();
}

void QuoteRowAnimations::cardsLeaving(const QList<QWidget *> &cards)
{
    for (QWidget *card : cards) {
        if (!card || !card->isVisible())
            continue;
        auto *picture = new QLabel(m_viewport);
        picture->setPixmap(card->grab());
        // The geometry is taken over unconverted, so the cards must be children of the viewport
        // too.
        picture->setGeometry(card->geometry());
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // step() casts to this effect without a check, so each picture gets one here.
        picture->setGraphicsEffect(new QGraphicsOpacityEffect(picture));
        picture->show();
        picture->raise();
        Leaving leaving {picture, card->geometry(), {}};
        leaving.clock.start();
        m_leaving << leaving;
    }
    if (!m_leaving.isEmpty())
        m_timer->start();
}

void QuoteRowAnimations::place(QWidget *card, const KRDataObject *row, const QRect &geometry)
{
    const auto entering = m_entering.constFind(row);
    // A row that is not entering counts as done and lands exactly on its geometry. For a card 100
    // high, 125 ms in, done is 0.5: it sits 25 above its place at half opacity.
    const double done = entering == m_entering.constEnd() ? 1.0 : progress(*entering);
    // From half its height above its place, transparent, down into it.
    card->setGeometry(geometry.translated(0, -int((1.0 - done) * geometry.height() / 2)));
    if (done < 1.0) {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(card->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(card);
            card->setGraphicsEffect(effect);
        }
        effect->setOpacity(done);
    } else if (card->graphicsEffect()) {
        card->setGraphicsEffect(nullptr);
    }
}

QList<QLabel *> QuoteRowAnimations::leavingCards() const
{
    QList<QLabel *> pictures;
    for (const Leaving &leaving : m_leaving)
        if (leaving.picture)
            pictures << leaving.picture;
    return pictures;
}

void QuoteRowAnimations::step()
{
    for (auto it = m_leaving.begin(); it != m_leaving.end();) {
        const double done = progress(it->clock);
        if (!it->picture || done >= 1.0) {
            delete it->picture.data();
            it = m_leaving.erase(it);
            continue;
        }
        // Down by half its height, fading.
        it->picture->move(it->from.topLeft() + QPoint(0, int(done * it->from.height() / 2)));
        static_cast<QGraphicsOpacityEffect *>(it->picture->graphicsEffect())->setOpacity(1.0 - done);
        ++it;
    }
    // The entering cards placed, those at their end once more, then the
    // ended rows forgotten.
    if (m_relayout)
        m_relayout();
    for (auto it = m_entering.begin(); it != m_entering.end();)
        it = progress(*it) >= 1.0 ? m_entering.erase(it) : std::next(it);
    if (m_entering.isEmpty() && m_leaving.isEmpty())
        m_timer->stop();
}
