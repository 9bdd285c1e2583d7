#pragma once

#include <QList>
#include <QRect>

#include <functional>

class QWidget;

// The pickers the history opens beside an event that live in other areas of
// the chart: the diagnosis and goods-and-services pickers (the staff picker
// is the shell's, lent through StaffPicking).
//
// A picker is shown at a rectangle of a view with the current choice (row
// IDs) and calls its completion once: accepted or not, and the chosen row
// IDs in order.
namespace ChartPickers {

using Completion = std::function<void(bool accepted, const QList<qint64> &rowIDs)>;
using Picker =
    std::function<void(QWidget *view, const QRect &rect, const QList<qint64> &current, Completion done)>;

// Diagnoses and goods and services of a media item (several choices): the
// chart's check-list pickers.
Picker chartDiagnosisPicker();
Picker chartProductPicker();

} // namespace ChartPickers
