#pragma once

#include "support/Timestamp.h"
#include "uilists/KRSortDescriptor.h"

#include <QCollatorSortKey>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One media item's values under the media browser's sort keys (its day, its
// media item's row ID, its file type and its file name), read once per sort.
// The browser orders its grid by them and the source list the files of each
// grouping, so that both show the files in one order.
struct MediaSortValues
{
    std::optional<Timestamp> day;
    std::optional<qint32> rowID;
    std::optional<QCollatorSortKey> type;
    std::optional<QCollatorSortKey> name;

    // The keys the descriptors name.
    static QSet<QString> keysOf(const QList<KRSortDescriptor> &descriptors);
    // The values of the keys asked for; the others stay empty (collating a
    // name costs more than comparing it once).
    static MediaSortValues of(const QSet<QString> &keys, const std::optional<Timestamp> &eventDate,
                              const std::optional<qint32> &metablobRowID,
                              const std::optional<QString> &unaccentedFileType,
                              const std::optional<QString> &unaccentedFileName);
    // Whether a comes before b: the first descriptor that tells them apart
    // decides; false when they tie on every one (a stable sort keeps them).
    static bool less(const QList<KRSortDescriptor> &descriptors, const MediaSortValues &a,
                     const MediaSortValues &b);
};
