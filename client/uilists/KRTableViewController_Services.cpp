// The list controller's filter, its CSV export and its control of the
// preview panel.

#include "uilists/KRTableViewController.h"

#include "text/LocalizedStrings.h"
#include "ui/Beeper.h"
#include "ui/PermissionRefusal.h"
#include "ui/UiHost.h"
#include "uilists/KRCSVWriter.h"
#include "uilists/KRTableView.h"
#include "uilists/SavePanelPresenter.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>

// Filter.

void KRTableViewController::setSearchField(QLineEdit *field)
{
    // Drops every connection from the old field to the list, so its later edits no longer change
    // the search text.
    if (m_searchField)
        m_searchField->disconnect(this);
    m_searchField = field;
    if (field) {
        connect(field, &QLineEdit::textChanged, this,
                [this](const QString &text) { setPredicateSearchString(text); });
        // textChanged reports later edits only, so the text already in the field is taken over
        // here. A null field leaves the search text as it was.
        setPredicateSearchString(field->text());
    }
}

QList<Predicate> KRTableViewController::predicateTemplates() const
{
    return {};
}

void KRTableViewController::setPredicateSearchString(const QString &text)
{
    // QString compares null and empty as equal, so the second test lets a step from null to empty,
    // or back, count as a change.
    if (text == m_predicateSearchString && !text.isNull() == !m_predicateSearchString.isNull())
        return;
    m_predicateSearchString = text;
    emit predicateSearchStringChanged();
    updateViewPredicate();
}

void KRTableViewController::setAuxiliaryPredicate(const Predicate &predicate)
{
    m_auxiliaryPredicate = predicate;
    updateViewPredicate();
}

// Turns the search text into one predicate. A normalized text "smi" becomes "*smi*", is put in
// place of VALUE in the templates, and the results are joined by OR, so a row matching one of them
// is enough. A null predicate means the search hides nothing: that is the result for no text, no
// templates or no usable substitution.
Predicate KRTableViewController::compoundPredicate() const
{
    const std::optional<QString> text = CorvanStringAdditions::corvanNomalizedStringFromString(
        m_predicateSearchString.isNull() ? std::nullopt : std::optional<QString>(m_predicateSearchString));
    if (!text || text->isEmpty())
        return {};
    const QList<Predicate> templates = predicateTemplates();
    if (templates.isEmpty())
        return {};
    const QVariantMap value {{QStringLiteral("VALUE"), QString(QLatin1Char('*') + *text + QLatin1Char('*'))}};
    QList<Predicate> kept;
    for (const Predicate &predicate : templates) {
        const Predicate substituted = predicate.withSubstitutionVariables(value);
        if (!substituted.isNull())
            kept.append(substituted);
    }
    return kept.isEmpty() ? Predicate() : Predicate::orPredicate(kept);
}

void KRTableViewController::updateViewPredicate()
{
    // The search and the extra filter must both pass. With one of them null the other decides
    // alone, and with both null the filter is null and rowPassesFilter lets all rows through.
    const Predicate search = compoundPredicate();
    Predicate filter = search;
    if (!m_auxiliaryPredicate.isNull())
        filter = search.isNull() ? Predicate::andPredicate({m_auxiliaryPredicate})
                                 : Predicate::andPredicate({search, m_auxiliaryPredicate});
    // The same filter again (the same format text) changes nothing.
    if (!filter.isNull() && !m_viewPredicate.isNull()
        && filter.predicateFormat() == m_viewPredicate.predicateFormat())
        return;
    if (filter.isNull() && m_viewPredicate.isNull())
        return;
    // The new filter is stored before the rows and the listeners hear of it, because
    // rowPassesFilter reads this member.
    m_viewPredicate = filter;
    m_rows->filterDidChange();
    emit viewPredicateChanged();
    if (!items().isEmpty())
        rearrangeObjectsSafely();
}

bool KRTableViewController::rowPassesFilter(const KRDataObject &row) const
{
    return m_viewPredicate.isNull() || m_viewPredicate.evaluateWithObject(row);
}

// Export.

bool KRTableViewController::canAccessPatientCharts()
{
    return UiHost::shared().canAccessPatientCharts();
}

bool KRTableViewController::canExportCSVFile() const
{
    if (!canAccessPatientCharts() || visibleItems().isEmpty())
        return false;
    // The last shown row answers for the whole list. The empty test above must come first, since
    // constLast needs an element.
    return visibleItems().constLast()->csvFriendlyStringData().has_value();
}

void KRTableViewController::exportCSVFile()
{
    SavePanelPresenter::Request request;
    request.directory = QDir::home().filePath(QStringLiteral("Desktop"));
    request.proposedName = LocalizedStrings::sharedInstance()->defaultExportFileName();
    request.allowedFileTypes = {QStringLiteral("csv")};
    const QString path = SavePanelPresenter::shared().runModal(request, view() ? view()->window() : nullptr);
    if (path.isEmpty())
        return;
    // The shown rows are read after the panel has returned, so the export takes the rows shown
    // then, not those shown when it opened.
    exportDataObjects(visibleItems(), QUrl::fromLocalFile(path), true);
}

// Returns false without writing when the URL is not a local file, when no non-null object is left,
// or when permission is refused; otherwise the result is the writer's.
bool KRTableViewController::exportDataObjects(const KRDataObjectList &objects, const QUrl &url,
                                              bool checkPermissions)
{
    KRDataObjectList rows;
    for (const std::shared_ptr<KRDataObject> &object : objects)
        if (object)
            rows.append(object);
    if (!url.isValid() || !url.isLocalFile() || rows.isEmpty())
        return false;
    // Comes after the test for rows and URL, so the refusal appears only when there was something
    // to export.
    if (checkPermissions && !canAccessPatientCharts()) {
        refuseWithoutPermission(LocalizedStrings::sharedInstance()->invalidPermissionsToExportFiles());
        return false;
    }
    QList<KRCSVWriter::Row> lines;
    for (const std::shared_ptr<KRDataObject> &row : std::as_const(rows)) {
        const std::optional<QStringList> fields = row->csvFriendlyStringData();
        // A row without CSV data is skipped and leaves no blank line in the file.
        if (!fields)
            continue;
        QVariantList values;
        for (const QString &field : *fields)
            values.append(field);
        lines.append(values);
    }
    return KRCSVWriter::writeRowsToPath(lines, url.toLocalFile());
}

// Quick Look.

QList<std::shared_ptr<PreviewItem>> KRTableViewController::selectedQuicklookItems() const
{
    // With no items the list refuses control of the panel and togglePreviewPanel just beeps, so a
    // list screen must override this to have previews.
    return {};
}

QWidget *KRTableViewController::bestQLStartingViewForCell(QWidget *cell) const
{
    return cell;
}

void KRTableViewController::togglePreviewPanel()
{
    if (!view() || PreviewPanel::nextResponder(view()) != this)
        qWarning(
            "Corvan Developer Alert: the tableViewController %s is not part of the responder chain. For QL "
            "Panel to function, the tableViewController must be part of the responder chain, which is done "
            "in KRTableViewCOntroller awakeFromNib.",
            metaObject()->className());
    // Tested before the panel's visibility: with nothing to preview, even an open panel is left as
    // it is.
    if (selectedQuicklookItems().isEmpty()) {
        Beeper::shared().beep();
        return;
    }
    if (PreviewPanel::sharedPreviewPanelExists() && PreviewPanel::sharedPreviewPanel()->isVisible()) {
        PreviewPanel::sharedPreviewPanel()->orderOut();
        return;
    }
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    // The panel looks for its controller from the focused widget: the table.
    if (m_tableView)
        m_tableView->setFocus(Qt::OtherFocusReason);
    panel->makeKeyAndOrderFront();
}

void KRTableViewController::quicklookMyRow(QWidget *sender)
{
    const std::shared_ptr<KRDataObject> row = dataObjectRepresentingTableRowViewOrSubview(sender);
    // A view may lead to no row, or to one that is no longer arranged; neither can be selected.
    if (!row || indexOfArranged(row.get()) < 0)
        return;
    if (m_tableView)
        m_tableView->setFocus(Qt::OtherFocusReason);
    // The old row IDs are taken before the selection changes, for the comparison after it. The
    // selection must be in place before the toggle, which asks for the selected items. If the
    // panel is already visible, this call hides it.
    const QList<qint64> before = selectedRowIDs();
    setSelectedDataObjects({row});
    selectedRowIDsMayHaveChanged(before);
    togglePreviewPanel();
}

bool KRTableViewController::acceptsPreviewPanelControl(PreviewPanel *)
{
    return !selectedQuicklookItems().isEmpty();
}

void KRTableViewController::beginPreviewPanelControl(PreviewPanel *panel)
{
    m_previewPanel = panel;
    panel->setDataSource(this);
    panel->setDelegate(this);
}

void KRTableViewController::endPreviewPanelControl(PreviewPanel *)
{
    m_previewPanel = nullptr;
}

qsizetype KRTableViewController::numberOfPreviewItemsInPreviewPanel(PreviewPanel *)
{
    return selectedQuicklookItems().size();
}

std::shared_ptr<PreviewItem> KRTableViewController::previewItemAtIndex(PreviewPanel *, qsizetype index)
{
    const QList<std::shared_ptr<PreviewItem>> items = selectedQuicklookItems();
    // The items are fetched anew on each call, so an index from an earlier count may be past the
    // end; it gives null.
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

bool KRTableViewController::handleEvent(PreviewPanel *, QEvent *event)
{
    // The arrow keys move the list's selection while the panel is open.
    if (event->type() != QEvent::KeyPress || !m_tableView)
        return false;
    // sendEvent does not take ownership, so the copy is freed here, and the table's accepting or
    // ignoring it leaves the panel's event untouched. All key presses go this way, not just
    // arrows, and count as handled whatever the table does.
    const std::unique_ptr<QKeyEvent> copy(static_cast<QKeyEvent *>(event)->clone());
    QApplication::sendEvent(m_tableView, copy.get());
    return true;
}

// Finds the screen rectangle the preview belongs to: the row's first cell or a view inside it, and
// the whole viewport when the item or its row cannot be found in view.
QRect KRTableViewController::sourceFrameOnScreenForPreviewItem(PreviewPanel *, PreviewItem *item)
{
    if (!m_tableView)
        return {};
    QWidget *viewport = m_tableView->viewport();
    const QRect visible = viewport->rect();
    QRect frame = visible;
    const QList<std::shared_ptr<PreviewItem>> items = selectedQuicklookItems();
    qsizetype index = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].get() == item)
            index = i;
    // The item's position is used as a position in the selection, which relies on one item per
    // selected row, in the same order.
    if (index >= 0 && index < m_selectedDataObjects.size()) {
        const std::shared_ptr<KRDataObject> row = m_selectedDataObjects[index];
        if (rowForDataObjectIsVisible(row, true)) {
            const QModelIndex cell = m_dataSource->index(int(indexOfArranged(row.get())), 0);
            frame = m_tableView->visualRect(cell);
            if (QWidget *cellView = m_tableView->indexWidget(cell)) {
                QWidget *start = bestQLStartingViewForCell(cellView);
                // mapTo needs the viewport to be an ancestor of the starting view. A null view
                // keeps the cell's own rectangle.
                if (start && start != cellView)
                    frame = QRect(start->mapTo(viewport, QPoint(0, 0)), start->size());
            }
        }
    }
    if (!frame.intersects(visible))
        return {};
    // Only the corner is moved to screen coordinates: with the viewport's origin at (100, 200), a
    // cell at (0, 40) gives (100, 240) with its size unchanged.
    return QRect(viewport->mapToGlobal(frame.topLeft()), frame.size());
}
