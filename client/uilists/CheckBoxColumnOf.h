#pragma once

#include "uilists/KRDataObject.h"
#include "uilists/KRDataSourceArrayController.h"

#include <functional>
#include <memory>
#include <utility>

// A list model with a check box per row in one column: ticked as the row
// says, and a click hands the new state to the toggle and reports the box
// changed. Base is the model it extends (KRDataSourceArrayController or one
// derived from it), made from the arguments after the box's own.
template<class Base = KRDataSourceArrayController> class CheckBoxColumnOf : public Base
{
public:
    using IsChecked = std::function<bool(const KRDataObject &row)>;
    using Toggle = std::function<void(KRDataObject &row, bool checked)>;

    template<class... BaseArguments>
    CheckBoxColumnOf(int checkColumn, IsChecked isChecked, Toggle toggle, BaseArguments &&...baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_checkColumn(checkColumn)
        , m_isChecked(std::move(isChecked))
        , m_toggle(std::move(toggle))
    { }

    int checkColumn() const { return m_checkColumn; }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = Base::flags(index);
        if (index.isValid() && index.column() == m_checkColumn)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() == m_checkColumn && role == Qt::CheckStateRole) {
            if (const std::shared_ptr<KRDataObject> row = this->dataObjectAtRow(index.row()))
                return m_isChecked(*row) ? Qt::Checked : Qt::Unchecked;
        }
        return Base::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != m_checkColumn)
            return false;
        const std::shared_ptr<KRDataObject> row = this->dataObjectAtRow(index.row());
        if (!row)
            return false;
        m_toggle(*row, value.toInt() == Qt::Checked);
        emit this->dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

private:
    int m_checkColumn;
    IsChecked m_isChecked;
    Toggle m_toggle;
};
