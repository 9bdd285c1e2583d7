/*
 * Sets up a headerless table of two columns and ties it to a quote list controller. The base class
 * holds that controller under a general type, and the typed getter casts it back. A delete request
 * is handed to the quote list, so nothing is deleted here.
 */
#include "quotes/QuoteThumbnailTableViewController.h"

#include "quotes/PatientQuoteTableViewController.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>

QuoteThumbnailTableViewController::QuoteThumbnailTableViewController(QObject *parent)
    : KRThumbnailTableViewController(parent)
{ }

QuoteThumbnailTableViewController::~QuoteThumbnailTableViewController() = default;

void QuoteThumbnailTableViewController::loadView()
{
    KRThumbnailTableViewController::loadView();
    view()->setObjectName(QStringLiteral("QuoteThumbnailTableViewController"));
    KRTableView *table = tableView();
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setShowGrid(false);
    // The quote's number and its day: enough to find it in the list.
    setColumns({{QStringLiteral("number"), QString(), QStringLiteral("quoteNumberString")},
                {QStringLiteral("date"), QString(), QStringLiteral("dateString")}});
    // Column 0 exists only after setColumns(). It gets 72 pixels, and the date, as the last
    // section, stretches over the rest.
    table->setColumnWidth(0, 72);
    // Narrow: the day is cut rather than scrolled to.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

PatientQuoteTableViewController *QuoteThumbnailTableViewController::patientQuoteTableViewController() const
{
    // Null when no list is set or the one set is of another class; deleteInController() then does
    // nothing.
    return qobject_cast<PatientQuoteTableViewController *>(controllerTableViewController());
}

void QuoteThumbnailTableViewController::setPatientQuoteTableViewController(
    PatientQuoteTableViewController *list)
{
    setControllerTableViewController(list);
}

void QuoteThumbnailTableViewController::deleteInController()
{
    if (PatientQuoteTableViewController *list = patientQuoteTableViewController())
        list->tableViewDeleteKeyPressed();
}
