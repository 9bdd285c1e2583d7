#include "catalogue/CatalogueListOf.h"

#include "catalogue/CatalogueListDataSource.h"
#include "catalogue/DiagnosisTableViewController_DataObject.h"
#include "catalogue/ProductTableViewController_DataObject.h"
#include "ui/RowHeights.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

template<class Row> void CatalogueListOf<Row>::loadView()
{
    KRTableViewControllerOf<Row>::loadView();
    KRTableView *table = this->tableView();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setWordWrap(true);
    // Marks at the size of a line of text.
    table->setIconSize(QSize(18, 18));
    this->setColumns(columnsForFlags());
    table->setColumnWidth(0, 180);
    m_controls = ShortcutListSupport::addListControls(this);
    // Removing catalogue rows is the business of the catalogue's full lists,
    // not of these windows and pickers.
    m_controls.deleteButton->hide();
    m_controls.addButton->setVisible(this->showAddButton());
    QPointer<QPushButton> addButton = m_controls.addButton;
    QObject::connect(addButton, &QPushButton::clicked, this,
                     [this, addButton] { addButtonPressed(addButton); });
    // The bottom bar is the view's last layout.
    auto *viewLayout = qobject_cast<QVBoxLayout *>(this->view()->layout());
    if (QLayout *bottom = viewLayout ? viewLayout->itemAt(viewLayout->count() - 1)->layout() : nullptr) {
        m_localizationButton = new QPushButton(this->view());
        m_localizationButton->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(m_localizationButton);
        QPointer<QPushButton> localizationButton = m_localizationButton;
        QObject::connect(localizationButton, &QPushButton::clicked, this,
                         [this, localizationButton] { showLocalizationPanel(localizationButton); });
    }
    QObject::connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
                     [this] { rowsChanged(); });
    QAbstractItemModel *model = this->dataSource();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, this,
                     [this] { updateAllVisibleItemRowHeights(); });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, this,
                     [this] { updateAllVisibleItemRowHeights(); });
    // Rows coming into view, and every row in view after the columns'
    // widths changed (the window was narrowed), are measured again.
    QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { updateAllVisibleItemRowHeights(); });
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionResized, this,
                     [this] { updateAllVisibleItemRowHeights(); });
    QObject::connect(table, &KRTableView::tableViewLiveResizeDidEnd, this,
                     [this] { updateAllVisibleItemRowHeights(); });
    // The rows learn they are selected after the selection is announced:
    // the button follows their flags.
    QObject::connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        updateAllVisibleItemRowHeights();
        updateLocalizationButton();
    });
    QObject::connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        updateLocalizationButton();
        announceSelection();
    });
    updateLocalizationButton();
}

template<class Row> void CatalogueListOf<Row>::updateLocalizationButton()
{
    if (!m_localizationButton)
        return;
    m_localizationButton->setText(ShortcutListSupport::text(this, "translationLabel")
                                  + QStringLiteral("\u2026"));
    m_localizationButton->setVisible(m_showLocalizationButton);
    const std::shared_ptr<KRDataObject> selected = this->selectedDataObject();
    m_localizationButton->setEnabled(selected && !this->cast(selected)->localizationButtonHidden());
}

template<class Row> KRDataSourceArrayController *CatalogueListOf<Row>::createDataSource()
{
    return new CatalogueListDataSource(this);
}

template<class Row> void CatalogueListOf<Row>::resetPanel()
{
    KRTableViewControllerOf<Row>::resetPanel();
    this->refreshInterface();
}

template<class Row> void CatalogueListOf<Row>::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<Row>::setCurrentLanguageCode(languageCode);
    if (KRTableView *table = this->tableView()) {
        this->setColumns(columnsForFlags());
        table->setColumnWidth(0, 180);
    }
    updateLocalizationButton();
}

template<class Row> void CatalogueListOf<Row>::setShowLocalizationButton(bool show)
{
    m_showLocalizationButton = show;
    flagsChanged();
}

template<class Row> void CatalogueListOf<Row>::setShowLocalizationString(bool show)
{
    m_showLocalizationString = show;
    flagsChanged();
}

template<class Row> void CatalogueListOf<Row>::applyFlags(Row &row) const
{
    row.setShowLocalizationButton(m_showLocalizationButton);
    row.setShowLocalizationString(m_showLocalizationString);
}

template<class Row> void CatalogueListOf<Row>::flagsChanged()
{
    for (const std::shared_ptr<KRDataObject> &item : this->items())
        applyFlags(*this->cast(item));
    updateLocalizationButton();
    if (KRTableView *table = this->tableView()) {
        this->setColumns(columnsForFlags());
        table->setColumnWidth(0, 180);
    }
    updateAllVisibleItemRowHeights();
}

template<class Row> void CatalogueListOf<Row>::rowsChanged()
{
    for (const std::shared_ptr<KRDataObject> &item : this->controllerArrangedObjects())
        applyFlags(*this->cast(item));
    updateAllVisibleItemRowHeights();
}

template<class Row> void CatalogueListOf<Row>::updateAllVisibleItemRowHeights()
{
    KRTableView *table = this->tableView();
    // Giving a row its height may scroll the view, which asks again.
    if (!table || m_sizingRows)
        return;
    m_sizingRows = true;
    const KRDataObjectList &shown = this->visibleItems();
    if (multiLineKeys().isEmpty()) {
        // Without texts that wrap every row has the table's standard height.
        for (const std::shared_ptr<KRDataObject> &item : shown)
            this->cast(item)->setBestHeight(0);
        RowHeights::apply(table, [table](int) { return RowHeights::heightForBestHeight(table, 0); });
    } else {
        const int standard = table->verticalHeader()->defaultSectionSize();
        // A row is as tall as its texts laid out in their columns' widths
        // (names per language wrap in a narrow column), never lower than the
        // standard. Only the rows in view are measured: the others keep their
        // last measure until they come into view.
        RowHeights::applyInView(table, [this, table, &shown, standard](int index) {
            if (index >= shown.size())
                return standard;
            Row *row = this->cast(shown[index]).get();
            // Lines keep some room above and below, as a single line has in a
            // row of the standard height.
            constexpr int LinesMargin = 8;
            row->setBestHeight(
                std::max(standard, RowHeights::laidOutHeightOfRow(table, index) + LinesMargin));
            return RowHeights::heightForBestHeight(table, row->bestHeight());
        });
    }
    m_sizingRows = false;
}

template class CatalogueListOf<DiagnosisTableViewController_DataObject>;
template class CatalogueListOf<ProductTableViewController_DataObject>;
