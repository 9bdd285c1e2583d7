#pragma once

#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QList>
#include <QPushButton>
#include <QStringList>

// What the product and diagnosis lists share: one row per record of a live
// summary query, the search field and sort button above the table, an add
// button below it (a list that has no sheet to add with hides it), rows that
// take the list's display flags and grow with the lines of their
// multi-line columns (names per language, price lists).
template<class Row> class CatalogueListOf : public KRTableViewControllerOf<Row>
{
public:
    using KRTableViewControllerOf<Row>::KRTableViewControllerOf;

    void resetPanel() override;
    // The column titles follow the language.
    void setCurrentLanguageCode(const QString &languageCode) override;
    const ShortcutListSupport::ListControls &controls() const { return m_controls; }

    bool showLocalizationButton() const { return m_showLocalizationButton; }
    bool showLocalizationString() const { return m_showLocalizationString; }
    // Store the flag and copy it onto every row at once.
    void setShowLocalizationButton(bool show);
    void setShowLocalizationString(bool show);

    // The button below the list that opens the names per language of the
    // selected row; shown while the list shows localisation buttons, enabled
    // while the selected row shows its own.
    QPushButton *localizationButton() const { return m_localizationButton; }
    // Opens the names per language of the row that holds the sender (or of
    // the selected row, for the button below the list) as a sheet on the
    // sender's window.
    virtual void showLocalizationPanel(QWidget *sender) { Q_UNUSED(sender); }
    // The row that holds the sender (a button drawn in a row), else the
    // selected row; null without either.
    std::shared_ptr<Row> rowOfSenderOrSelection(const QWidget *sender) const
    {
        std::shared_ptr<KRDataObject> row = this->dataObjectRepresentingTableRowViewOrSubview(sender);
        if (!row)
            row = this->selectedDataObject();
        return row ? this->cast(row) : nullptr;
    }
    // The stored row whose names per language the sender asks for; null
    // without a sender, or for a row that shows no localisation button.
    std::shared_ptr<Row> localizableRow(const QWidget *sender) const
    {
        const std::shared_ptr<Row> row = rowOfSenderOrSelection(sender);
        if (!sender || !row || !row->rowID() || row->localizationButtonHidden())
            return nullptr;
        return row;
    }

    // Measures the rows in view for their laid-out texts and gives the table
    // the heights that changed (a row's bestHeight keeps its last measure).
    void updateAllVisibleItemRowHeights();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    // The list's columns for its flags (called again when a flag changes).
    virtual QList<KRTableColumn> columnsForFlags() const = 0;
    // The row takes the list's flags (and whatever else the list hands its
    // rows).
    virtual void applyFlags(Row &row) const;
    // The keys of the columns whose text may run over several lines.
    virtual QStringList multiLineKeys() const = 0;
    virtual void addButtonPressed(QWidget *sender) { Q_UNUSED(sender); }
    virtual void announceSelection() = 0;
    // Re-applies the flags to every row and the columns to the table.
    void flagsChanged();

private:
    void rowsChanged();
    void updateLocalizationButton();

    ShortcutListSupport::ListControls m_controls;
    QPushButton *m_localizationButton = nullptr;
    bool m_showLocalizationButton = false;
    bool m_showLocalizationString = false;
    bool m_sizingRows = false;
};
