#pragma once

#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRTableViewControllerOf.h"

#include <optional>

// A list of every record of one kind with its colour well: searched by
// name, sorted by name or row ID; the delete key (or deleteColor) takes
// the selected record's colour away after a confirmation.
template<class Row> class ColorListOf : public KRTableViewControllerOf<Row>
{
public:
    using Record = typename Row::Record;
    using KRTableViewControllerOf<Row>::KRTableViewControllerOf;

    // The column of the colour wells.
    static constexpr int ColorColumn = 1;

    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    // The selected row's record; none without selection.
    std::optional<Record> selectedRecord() const;
    // Asks "Delete the selected color?" and clears the colour of the
    // selected record; nothing (no question) when it has none. True when a
    // colour was cleared.
    bool deleteColor();

    const ShortcutListSupport::ListControls &controls() const { return m_controls; }

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    virtual const char *nameTitleKey() const = 0;

private:
    void retitle();

    ShortcutListSupport::ListControls m_controls;
};
