#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class KeyPathValueSource;
class QCollatorSortKey;

// One key of a list's sort order: the key path of the rows to compare, the
// direction and the comparison. A list sorts by its descriptors in order,
// each later one breaking the ties of those before it.
struct KRSortDescriptor
{
    enum class Comparison {
        // Values in their natural order (KeyPathValues::compareValues): nulls
        // first, numbers by value, text code unit by code unit.
        Default,
        // Text as people order it in file lists: by the language's collation,
        // without regard to case, digit runs by their number ("Room 9" before
        // "Room 10"). Values that are not text fall back to the default.
        LocalizedStandard,
    };

    QString keyPath;
    bool ascending = true;
    Comparison comparison = Comparison::Default;

    // <0, 0 or >0: the order of two values under this descriptor, the
    // direction applied.
    int compareValues(const QVariant &a, const QVariant &b) const;
    int compareObjects(const KeyPathValueSource &a, const KeyPathValueSource &b) const;

    friend bool operator==(const KRSortDescriptor &, const KRSortDescriptor &) = default;

    // The order of two rows under a list of descriptors (0 when every one
    // ties), and whether a comes strictly before b; for std::stable_sort.
    static int compareObjects(const KeyPathValueSource &a, const KeyPathValueSource &b,
                              const QList<KRSortDescriptor> &descriptors);
    static bool lessThan(const KeyPathValueSource &a, const KeyPathValueSource &b,
                         const QList<KRSortDescriptor> &descriptors)
    {
        return compareObjects(a, b, descriptors) < 0;
    }

    // The text order of localizedStandardCompare:, for callers that sort
    // texts themselves, in the workstation's locale. Any thread.
    static int localizedStandardCompare(const QString &a, const QString &b);
    // The collation key of a text under that order, on the calling thread:
    // two keys compare as localizedStandardCompare compares their texts.
    static QCollatorSortKey localizedStandardSortKey(const QString &text);
};
