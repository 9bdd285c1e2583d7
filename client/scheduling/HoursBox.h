#pragma once

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QWidget;

namespace ScheduleTimePicking {

// The box of opening hours that both schedule editors show: the two time
// pickers and the closed check box, in a titled box whose form takes further
// rows. Picked times reach the editor through the boxes' activated signals
// (the item's data is its minutes).
struct HoursBox
{
    QGroupBox *box = nullptr;
    QFormLayout *form = nullptr;
    QLabel *openLabel = nullptr;
    QLabel *closeLabel = nullptr;
    QComboBox *openTimeBox = nullptr;
    QComboBox *closeTimeBox = nullptr;
    QCheckBox *closedCheckBox = nullptr;

    static HoursBox make(QWidget *parent);
    // The labels in the current language.
    void retitle() const;
    // The stored values (none while there is no row, which also disables the
    // controls) and the box's title.
    void show(std::optional<int> open, std::optional<int> close, bool closed, bool hasRow,
              const QString &title) const;
};

} // namespace ScheduleTimePicking
