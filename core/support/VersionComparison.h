#pragma once

#include <QString>
#include <QStringList>

// Dotted version strings compared part by part as numbers: -1 when the left
// version is lower, 0 when they count as the same, 1 when it is higher.
// Characters around a part's digits are ignored ("v3" reads 3, "9b3" reads 9),
// parts without digits are dropped, missing parts count as 0, and when the
// numbers tie a "dev" in only one of the strings makes that one lower.
int CompareVersionStrings(const QString &left, const QString &right);

// CompareVersionStrings of the running system's version (left) and the given
// one. The system version is read once (VERSION_ID of /etc/os-release); while
// it cannot be read it counts as no version and the next call tries again.
int CompareSystemVersionStringTo(const QString &version);

// prefix + string for every string, in order.
QStringList PrependStringsWithString(const QStringList &strings, const QString &prefix);

// The system version as CompareSystemVersionStringTo reads it, or an empty text
// while it cannot be read.
QString SystemVersionString();
