#pragma once

#include "uilists/KRDataObject.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QColor>

#include <functional>
#include <optional>

class KRTableViewController;

// The model of a list with a colour well column: the column shows each row's
// swatch (and its colour's name as a tool tip).
class ColorColumnDataSource : public KRDataSourceArrayController
{
public:
    using RowColor = std::function<std::optional<QColor>(const KRDataObject &row)>;
    ColorColumnDataSource(KRTableViewController *list, int column, RowColor color);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    int colorColumn() const { return m_column; }

private:
    int m_column;
    RowColor m_color;
};
