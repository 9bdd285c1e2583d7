#pragma once

#include "access/CorvanPriceListResult.h"
#include "catalogue/PriceListEditorPopoverController.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QMenu;
class TemplatePrintout;
class QToolButton;
class SelectedRowButton;
class QLineEdit;
class QPushButton;

// One row of the list of price lists.
class PriceListTableViewController_DataObject
    : public KRDataObjectOf<PriceListTableViewController_DataObject, CorvanPriceListResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanPriceListResult &result);

    std::optional<CorvanPriceList> corvanPriceList() const;
    std::optional<QString> unaccentedCorvanPriceListName() const;
    bool editButtonHidden() const;

    QVariant valueForKey(const QString &key) const override;
    // Record number, name.
    std::optional<QStringList> csvFriendlyStringData() const override;
};

// The live list of every price list: search and sort, a new list through
// the insert sheet, a rename in a popover, a copy with all its items, and a
// delete after a confirmation. Each write checks the right to edit the
// office's price lists; a refusal of the server is shown with its reason.
class PriceListTableViewController : public KRTableViewControllerOf<PriceListTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit PriceListTableViewController(QObject *parent = nullptr);
    ~PriceListTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    std::optional<CorvanPriceList> selectedPriceList() const;
    void setPriceListsToHide(const QList<CorvanPriceList> &priceLists);

    // Actions.
    void showPriceListInsertPanel();
    void showPriceListEditorPopover(QWidget *sender);
    void duplicateSelectedPriceList();
    void deleteSelectedPriceList();

    // Copies the list (named "<name> Copy") with every item as new rows, in
    // one unit of work; false, leaving nothing, when a step failed.
    bool duplicatePriceList(const std::optional<CorvanPriceList> &priceList, QDError *error = nullptr);
    // Deletes the list with its items; false, leaving everything, with the
    // server's reason when it refused.
    bool deletePriceList(const CorvanPriceList &priceList, QDError *error = nullptr);

    // The item list whose transfers the copy uses (the shared one unless
    // given).
    void setItemTableViewController(PriceListItemTableViewController *items);

    // Printouts through the office's price-list templates: the menu follows
    // the template catalogue; choosing a template prints the price list
    // selected at that moment (whatever is selected when its file has come
    // down), merged on a worker thread and opened.
    TemplatePrintout *printout() const { return m_printout; }
    // Merges the list into the template file; nothing without a file or a
    // stored list.
    void generatePrintoutWithFile(const QUrl &file, const QString &languageCode,
                                  const std::optional<CorvanPriceList> &priceList);
    bool isProcessingPrintout() const;
    int pendingTemplateDownloads() const;
    QToolButton *printoutButton() const { return m_printoutButton; }
    QMenu *printoutMenu() const { return m_printoutMenu; }

    PriceListEditorPopoverController *editorPopover() const { return m_editorPopover; }
    QLineEdit *searchField() const { return m_searchField; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    // The selected row's rename button (hidden without a row that offers it).
    QPushButton *editButton() const;
    QPushButton *duplicateButton() const { return m_duplicateButton; }

    // Enables the buttons for the selection and the rights; a list that
    // offers no add button (inside a picker) only picks, so its add, rename,
    // copy and delete buttons are hidden.
    void updateButtons();

signals:
    void selectedPriceListChanged();
    void isProcessingPrintoutChanged();
    // A printout's merge ended: the merged file, empty when nothing was
    // merged.
    void printoutFinished(const QString &mergedFile);

protected:
    void loadView() override;

private:
    void retitle();
    void showFailure(const QDError &error) const;
    PriceListItemTableViewController *itemList() const;

    // The merge of the list for a printout; none without a stored list.
    std::function<QString(const QString &, const QString &)>
    printoutMerge(const std::optional<CorvanPriceList> &priceList) const;

    TemplatePrintout *m_printout = nullptr;
    QToolButton *m_printoutButton = nullptr;
    QMenu *m_printoutMenu = nullptr;
    QList<CorvanPriceList> m_priceListsToHide;
    QPointer<PriceListEditorPopoverController> m_editorPopover;
    QPointer<PriceListItemTableViewController> m_items;
    QLineEdit *m_searchField = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    SelectedRowButton *m_editButton = nullptr;
    QPushButton *m_duplicateButton = nullptr;
};
