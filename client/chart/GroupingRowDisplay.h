#pragma once

#include <QString>

#include <optional>

// Groupings are the named folders of a chart: history events are filed in
// event groupings, media items in media groupings. The two kinds are twins;
// everything below is written once over a kind and instantiated for both.

// What a row of either grouping list shows, whatever its kind: the cells
// and the lists read rows through it.
class GroupingRowDisplay
{
public:
    // The grouping's name, "name not set" when it has none.
    virtual QString name() const = 0;
    // The per-language names, one "code: name" line each in code order; empty
    // when there are none.
    virtual QString localizedNamesString() const = 0;
    virtual std::optional<qint64> groupingRowID() const = 0;

    // The height last measured for the row; 0 until measured.
    double bestHeight() const { return m_bestHeight; }
    void setBestHeight(double height) { m_bestHeight = height; }
    // Copied from the list: whether the row shows the button that opens its
    // per-language names, and the text that lists them.
    bool showLocalizationButton() const { return m_showLocalizationButton; }
    void setShowLocalizationButton(bool show) { m_showLocalizationButton = show; }
    bool showLocalizationString() const { return m_showLocalizationString; }
    void setShowLocalizationString(bool show) { m_showLocalizationString = show; }

protected:
    ~GroupingRowDisplay() = default;

private:
    double m_bestHeight = 0;
    bool m_showLocalizationButton = true;
    bool m_showLocalizationString = true;
};
