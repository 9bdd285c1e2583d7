#pragma once

#include "uilists/KRDataObject.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QString>

#include <functional>

class KRTableViewController;

namespace ShortcutListSupport {

// The model of a list whose label column is edited in place: read gives
// the text the editor starts from, write stores what was typed.
class LabelEditingDataSource : public KRDataSourceArrayController
{
public:
    using Read = std::function<QString(const KRDataObject &row)>;
    using Write = std::function<void(KRDataObject &row, const QString &typed)>;

    LabelEditingDataSource(KRTableViewController *list, int column, Read read, Write write);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    int m_column;
    Read m_read;
    Write m_write;
};

} // namespace ShortcutListSupport
