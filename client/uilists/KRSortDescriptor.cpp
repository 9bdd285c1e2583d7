#include "uilists/KRSortDescriptor.h"

#include "uilists/KeyPathValueSource.h"

#include <QCollator>
#include <QLocale>

namespace {

const QCollator &localizedStandardCollator()
{
    // One collator per thread: a collator is not safe to share, and making
    // one per comparison would dominate the sort of a long list. It follows
    // the workstation's locale as it was when the thread first sorted.
    thread_local const QCollator collator = [] {
        // The C locale's collator compares code units and knows no numeric
        // mode; a workstation without a locale sorts as in English.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English);
        QCollator made {locale};
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

} // namespace

int KRSortDescriptor::localizedStandardCompare(const QString &a, const QString &b)
{
    const int c = localizedStandardCollator().compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QCollatorSortKey KRSortDescriptor::localizedStandardSortKey(const QString &text)
{
    return localizedStandardCollator().sortKey(text);
}

int KRSortDescriptor::compareValues(const QVariant &a, const QVariant &b) const
{
    int c;
    if (comparison == Comparison::LocalizedStandard && a.typeId() == QMetaType::QString
        && b.typeId() == QMetaType::QString)
        c = localizedStandardCompare(a.toString(), b.toString());
    else
        c = KeyPathValues::compareValues(a, b);
    return ascending ? c : -c;
}

int KRSortDescriptor::compareObjects(const KeyPathValueSource &a, const KeyPathValueSource &b) const
{
    const QString path = KeyPathValues::keyPathRelativeToSelf(keyPath);
    return compareValues(a.valueForKeyPath(path), b.valueForKeyPath(path));
}

int KRSortDescriptor::compareObjects(const KeyPathValueSource &a, const KeyPathValueSource &b,
                                     const QList<KRSortDescriptor> &descriptors)
{
    for (const KRSortDescriptor &descriptor : descriptors) {
        if (const int c = descriptor.compareObjects(a, b))
            return c;
    }
    return 0;
}
