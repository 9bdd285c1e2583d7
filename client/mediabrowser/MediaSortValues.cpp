/*
 * Turns a list of sort descriptors into a ready comparison of media items. keysOf gathers the keys
 * in use, of reads and collates just those values for one item, and less walks the descriptors
 * over two such sets of values. The values have to be made with the keys of the same descriptors
 * that less is given, since a key not asked for stays empty and ties.
 */
#include "mediabrowser/MediaSortValues.h"

#include "mediabrowser/MetablobBrowserViewController.h"

namespace {

// With one side empty the flags are subtracted: empty against set gives 0 - 1 = -1, set against
// empty 1, both empty 0.
template<class T> int compareOptional(const std::optional<T> &a, const std::optional<T> &b)
{
    // Items without a value come first, as nulls do in every list.
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

int compareCollated(const std::optional<QCollatorSortKey> &a, const std::optional<QCollatorSortKey> &b)
{
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    return a->compare(*b);
}

int compareBy(const QString &key, const MediaSortValues &a, const MediaSortValues &b)
{
    using Browser = MetablobBrowserViewController;
    if (key == Browser::DateSortKey)
        return compareOptional(a.day, b.day);
    if (key == Browser::TypeSortKey)
        return compareCollated(a.type, b.type);
    if (key == Browser::NameSortKey)
        return compareCollated(a.name, b.name);
    if (key == Browser::RowIDSortKey)
        return compareOptional(a.rowID, b.rowID);
    // An unknown key path ties every pair, so the next descriptor decides.
    return 0;
}

std::optional<QCollatorSortKey> collated(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return KRSortDescriptor::localizedStandardSortKey(*text);
}

} // namespace

QSet<QString> MediaSortValues::keysOf(const QList<KRSortDescriptor> &descriptors)
{
    QSet<QString> keys;
    for (const KRSortDescriptor &descriptor : descriptors)
        keys.insert(descriptor.keyPath);
    return keys;
}

MediaSortValues MediaSortValues::of(const QSet<QString> &keys, const std::optional<Timestamp> &eventDate,
                                    const std::optional<qint32> &metablobRowID,
                                    const std::optional<QString> &unaccentedFileType,
                                    const std::optional<QString> &unaccentedFileName)
{
    using Browser = MetablobBrowserViewController;
    MediaSortValues values;
    // Only the date is kept, so two items of one day tie here and the next descriptor orders them.
    if (keys.contains(Browser::DateSortKey) && eventDate)
        values.day = Timestamp(eventDate->date(), qint64(0));
    if (keys.contains(Browser::RowIDSortKey))
        values.rowID = metablobRowID;
    if (keys.contains(Browser::TypeSortKey))
        values.type = collated(unaccentedFileType);
    if (keys.contains(Browser::NameSortKey))
        values.name = collated(unaccentedFileName);
    return values;
}

bool MediaSortValues::less(const QList<KRSortDescriptor> &descriptors, const MediaSortValues &a,
                           const MediaSortValues &b)
{
    for (const KRSortDescriptor &descriptor : descriptors) {
        const int order = compareBy(descriptor.keyPath, a, b);
        // Descending turns the test round, and empty values with it: they then come last.
        if (order != 0)
            return descriptor.ascending ? order < 0 : order > 0;
    }
    return false;
}
