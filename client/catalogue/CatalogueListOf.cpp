#include "catalogue/CatalogueListOf.h"

#include "catalogue/CatalogueListDataSource.h"
#include "catalogue/DiagnosisTableViewController_DataObject.h"
#include "catalogue/ProductTableViewController_DataObject.h"
#include "ui/RowHeights.h"
#include "uilists/KRTableView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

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
    if (!table)
        return;
    const int standard = table->verticalHeader()->defaultSectionSize();
    const int lineHeight = QFontMetrics(table->font()).lineSpacing();
    const QStringList keys = multiLineKeys();
    // A row of one line keeps the standard height (bestHeight 0); a row of
    // several is as tall as its lines, never lower than the standard.
    for (const std::shared_ptr<KRDataObject> &item : this->visibleItems()) {
        Row *row = this->cast(item).get();
        qsizetype lines = 1;
        for (const QString &key : keys) {
            QString text = row->valueForKey(key).toString();
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            if (!text.isEmpty())
                lines = std::max(lines, text.count(QLatin1Char('\n')) + 1);
        }
        row->setBestHeight(lines > 1 ? std::max(double(standard), double(lines * lineHeight + 8)) : 0);
    }
    const KRDataObjectList &shown = this->visibleItems();
    RowHeights::apply(table, [this, table, &shown](int index) {
        const double best = index < shown.size() ? this->cast(shown[index])->bestHeight() : 0;
        return RowHeights::heightForBestHeight(table, best);
    });
}

template class CatalogueListOf<DiagnosisTableViewController_DataObject>;
template class CatalogueListOf<ProductTableViewController_DataObject>;
