/*
 * Lists the staff members with their colours for the colour settings, with inactive members drawn
 * in a different label colour. refreshInterface() gives the list its query, while
 * updateAuxiliaryPredicate() narrows the rows without touching that query. The data source made in
 * createDataSource() reads each row's colour through a callback and overrides only the text
 * colour.
 */
#include "scheduling/StaffColorTableViewController.h"

#include "access/CorvanQueries.h"
#include "scheduling/ColorColumnDataSource.h"

namespace {

// The staff list's model: inactive staff members' labels in the secondary
// label colour.
class StaffColorDataSource : public ColorColumnDataSource
{
public:
    using ColorColumnDataSource::ColorColumnDataSource;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The colour column is left to the base class, so an inactive member's colour is drawn
        // like the others'.
        if (role == Qt::ForegroundRole && index.column() != colorColumn()) {
            const auto row = std::static_pointer_cast<StaffColorTableViewController_DataObject>(
                dataObjectAtRow(index.row()));
            // A missing row object or a row without a label colour falls through to the base
            // class's answer.
            if (const std::optional<QColor> color = row ? row->staffLabelColor() : std::nullopt)
                return *color;
        }
        return ColorColumnDataSource::data(index, role);
    }
};

} // namespace

StaffColorTableViewController::StaffColorTableViewController(QObject *parent)
    : ColorListOf<StaffColorTableViewController_DataObject>(parent)
{ }

StaffColorTableViewController::~StaffColorTableViewController() = default;

KRDataSourceArrayController *StaffColorTableViewController::createDataSource()
{
    return new StaffColorDataSource(this, ColorColumn, [](const KRDataObject &row) {
        return static_cast<const StaffColorTableViewController_DataObject &>(row).color();
    });
}

void StaffColorTableViewController::loadView()
{
    ColorListOf<StaffColorTableViewController_DataObject>::loadView();
    view()->setObjectName(QStringLiteral("StaffColorTableViewController"));
    // The filter has to be set once here, because otherwise it would first apply when someone
    // calls setShowDisabled().
    updateAuxiliaryPredicate();
}

void StaffColorTableViewController::refreshInterface()
{
    ColorListOf<StaffColorTableViewController_DataObject>::refreshInterface();
    // Without a queries object the list gets an empty query pointer in place of the one it had.
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedAllStaffRows());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void StaffColorTableViewController::setShowDisabled(bool show)
{
    m_showDisabled = show;
    updateAuxiliaryPredicate();
}

void StaffColorTableViewController::updateAuxiliaryPredicate()
{
    // The office's own staff row is no person to colour.
    QList<Predicate> parts {
        Predicate::comparison(QStringLiteral("self.rowID"), Predicate::NotEqualTo, QVariant(qint64(1)))};
    // With inactive members hidden the filter is rowID != 1 and isActive == true; with them shown
    // only the rowID part remains. The row object answers isActive in its valueForKey().
    if (!m_showDisabled)
        parts.append(
            Predicate::comparison(QStringLiteral("self.isActive"), Predicate::EqualTo, QVariant(true)));
    setAuxiliaryPredicate(Predicate::andPredicate(parts));
}
