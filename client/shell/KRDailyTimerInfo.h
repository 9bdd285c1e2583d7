#pragma once

#include <QDateTime>
#include <QMetaType>

// One change of the calendar day as the login manager's midnight timer saw
// it: when the timer was armed and when the new day was noticed. Screens that
// show date-dependent content refresh when a new one is published.
struct KRDailyTimerInfo
{
    Q_GADGET
    Q_PROPERTY(QDateTime timerStartDate MEMBER timerStartDate)
    Q_PROPERTY(QDateTime timerFireDate MEMBER timerFireDate)

public:
    QDateTime timerStartDate;
    QDateTime timerFireDate;

    bool isValid() const { return timerFireDate.isValid(); }
    bool operator==(const KRDailyTimerInfo &) const = default;
};

Q_DECLARE_METATYPE(KRDailyTimerInfo)
