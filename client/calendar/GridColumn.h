#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <optional>

// One column of a date: a schedule column on that date. The builder keeps its
// identity in userInfo ("date", "schedule_column_id").
class GridColumn
{
public:
    QString label; // may hold "\n" for two lines
    std::optional<QColor> color; // fill of the whole column, none for none
    QVariantMap userInfo;
};
