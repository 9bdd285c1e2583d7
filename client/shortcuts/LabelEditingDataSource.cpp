/*
 * Makes one column of a list's model editable through two callbacks and leaves everything else to
 * the base model. A view asks flags() whether an editor may open, takes its starting text from
 * data() in the edit role, and hands the typed text to setData().
 */
#include "shortcuts/LabelEditingDataSource.h"

#include "uilists/KRTableViewController.h"

namespace ShortcutListSupport {

LabelEditingDataSource::LabelEditingDataSource(KRTableViewController *list, int column, Read read,
                                               Write write)
    : KRDataSourceArrayController(list)
    , m_column(column)
    , m_read(std::move(read))
    , m_write(std::move(write))
{ }

Qt::ItemFlags LabelEditingDataSource::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
    if (index.isValid() && index.column() == m_column)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant LabelEditingDataSource::data(const QModelIndex &index, int role) const
{
    if (role == Qt::EditRole && index.column() == m_column) {
        const std::shared_ptr<KRDataObject> row = dataObjectAtRow(index.row());
        // A row without a record yields an invalid value instead of calling read.
        return row ? QVariant(m_read(*row)) : QVariant();
    }
    return KRDataSourceArrayController::data(index, role);
}

bool LabelEditingDataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != m_column)
        return false;
    const std::shared_ptr<KRDataObject> row = dataObjectAtRow(index.row());
    if (!row)
        return false;
    m_write(*row, value.toString());
    // True means the text reached the callback, which reports no result of its own.
    return true;
}

} // namespace ShortcutListSupport
