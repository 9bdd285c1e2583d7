/*
 * Sets up a two-column list without a header, with the date first and the text taking the
 * remaining width.
 */
#include "chart/InsuranceClaimAttachmentTableViewController.h"

#include "uilists/KRTableView.h"

#include <QHeaderView>

void InsuranceClaimAttachmentTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    setColumns({{QStringLiteral("date"), QString(), QStringLiteral("eventDateString")},
                {QStringLiteral("text"), QString(), QStringLiteral("transcription")}});
    tableView()->horizontalHeader()->hide();
    tableView()->horizontalHeader()->setStretchLastSection(true);
    tableView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorts on the raw date, not the displayed date text, which would order by its spelling. Equal
    // dates fall back to the id, so of rows 12 and 15 on one date, 15 comes first.
    setSortDescriptors({{QStringLiteral("eventDate"), false}, {QStringLiteral("rowID"), false}});
}
