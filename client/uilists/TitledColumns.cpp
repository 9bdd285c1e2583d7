/*
 * Looks up each column's title in the catalogue for one language and hands the finished columns to
 * the list in one call.
 */
#include "uilists/TitledColumns.h"

#include "text/LocalizedStrings.h"
#include "uilists/KRTableViewController.h"

bool setTitledColumns(KRTableViewController *list, const LocalizedStrings *strings,
                      const QString &languageCode, std::initializer_list<TitledColumn> columns)
{
    // The list itself must not be null; just its table is checked.
    if (!strings || !list->tableView())
        return false;
    QList<KRTableColumn> titled;
    for (const TitledColumn &column : columns)
        titled.append(
            {QString::fromLatin1(column.identifier),
             strings->localizedStringForProperty(QString::fromLatin1(column.titleKey), languageCode),
             QString::fromLatin1(column.keyPath)});
    list->setColumns(titled);
    return true;
}
