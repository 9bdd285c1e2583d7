/*
 * Declares how an import row reports to the list that shows it: one call for each count result,
 * another when the number has changed.
 */
#pragma once

#include "records/CorvanPerson.h"
#include "uilists/KRDataObject.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <memory>
#include <optional>

class KRQuicklookItem;
class QDQuery;
class QObject;
class VCardTableViewController_DataObject;

// Told when a parsed card's duplicate count arrives or changes.
class VCardTableViewController_DataObjectDelegate
{
public:
    virtual void dataObjectDidUpdate(VCardTableViewController_DataObject *row) = 0;
    virtual void dataObjectDuplicatesStatusDidChange(VCardTableViewController_DataObject *row) = 0;

protected:
    // Protected and not virtual: a row cannot delete its delegate through this type.
    ~VCardTableViewController_DataObjectDelegate() = default;
};
