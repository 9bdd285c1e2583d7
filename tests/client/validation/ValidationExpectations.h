#pragma once

#include "ScriptedAlertPresenter.h"

#include "support/Decimal.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "validation/RecordValidation.h"

#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The messages a rule shows, records made from property values, and tables
// of cases run through validate.
namespace ValidationExpectations {

using L = LocalizedText;

inline QString text(L key)
{
    return LocalizedStrings::sharedInstance()->text(key);
}
inline QString invalid(L label)
{
    return PlaceholderFormatter::format(text(L::valueForLabelInvalidAlert), {text(label)});
}
inline QString duplicate(L label)
{
    return PlaceholderFormatter::format(text(L::valueForLabelAlreadyExistsAlert), {text(label)});
}

inline QVariant decimal(const char *digits)
{
    return QVariant::fromValue(*Decimal::fromString(QString::fromLatin1(digits)));
}
inline const QVariant null;

template<class Record> Record recordWith(const QVariantMap &values)
{
    Record record;
    for (auto it = values.begin(); it != values.end(); ++it)
        EXPECT_TRUE(record.setValue(it.key(), it.value()))
            << Record::ClassName << "." << it.key().toStdString();
    return record;
}

// validate on the record: accepted without an alert (nothing expected), or
// refused after exactly one plain alert with the expected message.
template<class Record>
void expectOutcome(const Record &record, const QString &expected, const std::string &why)
{
    ScriptedAlertPresenter alerts;
    if (!expected.isEmpty())
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_EQ(RecordValidation::validate(record), expected.isEmpty()) << Record::ClassName << ": " << why;
    if (expected.isEmpty() || alerts.alerts().size() != 1)
        return;
    const AlertPresenter::Alert &alert = alerts.alerts().first();
    EXPECT_EQ(alert.messageText.toStdString(), expected.toStdString()) << Record::ClassName << ": " << why;
    EXPECT_TRUE(alert.informativeText.isEmpty());
    EXPECT_TRUE(alert.buttonTitles.isEmpty()) << "one button that closes it";
}

struct Case
{
    std::string why;
    QVariantMap changes; // over the kind's valid record
    QString expected; // the message shown; empty when the record passes
};

template<class Record> void expectCases(const QVariantMap &valid, const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        QVariantMap values = valid;
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
            values.insert(it.key(), it.value());
        expectOutcome(recordWith<Record>(values), c.expected, c.why);
    }
}

} // namespace ValidationExpectations
