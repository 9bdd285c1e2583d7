/*
 * Shows claims as a strip of thumbnails tied to a full claim list. The row view fetches its data
 * object from the strip's data source at paint time and draws the status picture, the claim number
 * and the total. The full list is held as the strip's controlling table controller: reading the
 * selected claims and deleting them are passed on to it, while previews are built from the strip's
 * own selected rows.
 */
#include "insurance/USInsuranceClaimThumbnailTableViewController.h"

#include "insurance/ClaimPrintoutPreviewItems.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "insurance/USInsuranceClaimTableViewController_DataObject.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPointer>

using Strip = USInsuranceClaimThumbnailTableViewController;

namespace {

// A thumbnail: the claim's status picture (its printout's page, the
// electronic picture or that of no status) above its number and total.
class ClaimThumbnailRowView : public KRTableRowView
{
public:
    ClaimThumbnailRowView(Strip *strip, QObject *parent)
        : KRTableRowView(parent)
        , m_strip(strip)
    { }

    static constexpr int PictureHeight = 72;

    // The 14 covers the gaps in paint: 4 above the picture, 3 between picture and text, and 7
    // below. With a line height of 16 the row is 72 + 32 + 14 = 118 high and the text ends at 111.
    // Change this sum together with the offsets in paint.
    static int rowHeight(const QFontMetrics &metrics) { return PictureHeight + 2 * metrics.height() + 14; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const KRDataSourceArrayController *source = m_strip ? m_strip->dataSource() : nullptr;
        // The shared pointer keeps the row alive while it is painted. A missing object or one of
        // another type gives null, and nothing is drawn.
        const auto row = source ? std::dynamic_pointer_cast<USInsuranceClaimTableViewController_DataObject>(
                             source->dataObjectAtRow(index.row()))
                                : nullptr;
        if (!row)
            return;
        const QPalette &palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        // Saved after the early return, so that it is matched by the restore at the end.
        painter->save();
        if (selected)
            painter->fillRect(option.rect, palette.color(QPalette::Highlight));
        const QColor ink = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QRect rect = option.rect.adjusted(4, 4, -4, -4);
        const QRect pictureRect(rect.left(), rect.top(), rect.width(), PictureHeight);
        // May also start fetching the printout's files, since processStatusImage asks for them
        // while there is no thumbnail.
        const QImage picture = row->processStatusImageInInk(ink);
        if (!picture.isNull()) {
            // Scaling is done in device pixels to stay sharp: a 120 by 72 area at ratio 2 is
            // filled from at most 240 by 144 pixels. The ratio must be set on the image before its
            // device-independent size is read, or it would be drawn twice as large.
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            QImage scaled =
                picture.scaled(pictureRect.size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(ratio);
            const QSize shown = scaled.deviceIndependentSize().toSize();
            // QRect::center rounds down for even sizes, which the 1 makes up for: a picture 72
            // high in the 72 high area starts at top + 35 - 36 + 1, exactly the top.
            painter->drawImage(QPoint(pictureRect.center().x() - shown.width() / 2 + 1,
                                      pictureRect.center().y() - shown.height() / 2 + 1),
                               scaled);
        } else if (row->hasPrintout()) {
            // The printout's page until its picture is made: an empty sheet.
            const int pageHeight = PictureHeight - 8;
            // Multiplying before dividing keeps the integer arithmetic from ending at zero: a
            // height of 64 gives a width of 64 * 17 / 22 = 49 and a left offset of 24.
            const QRect page(pictureRect.center().x() - pageHeight * 17 / 44, pictureRect.top() + 4,
                             pageHeight * 17 / 22, pageHeight);
            painter->fillRect(page, palette.color(QPalette::Base));
            painter->setPen(palette.color(QPalette::Mid));
            // A one-pixel outline reaches one pixel beyond the rectangle's right and bottom, so
            // the rectangle is shrunk to keep it on the sheet.
            painter->drawRect(page.adjusted(0, 0, -1, -1));
        }
        const QFontMetrics metrics(option.font);
        const int line = metrics.height();
        // Set here again because the empty sheet leaves the pen in the outline's colour.
        painter->setPen(ink);
        int y = pictureRect.bottom() + 4;
        const auto drawLine = [&](const QString &text) {
            painter->drawText(QRect(rect.left(), y, rect.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
                              metrics.elidedText(text, Qt::ElideRight, rect.width()));
            y += line;
        };
        // A missing number still takes up its line, so the total stays in the same place in every
        // row.
        drawLine(row->claimNumberString().value_or(QString()));
        drawLine(row->sumChargesTotalChargeAttrString().value_or(AttributedString()).string());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), rowHeight(option.fontMetrics));
    }

private:
    // Becomes null when the strip is destroyed, which paint checks before asking for the data
    // source.
    QPointer<Strip> m_strip;
};

} // namespace

Strip::USInsuranceClaimThumbnailTableViewController(QObject *parent)
    : KRThumbnailTableViewController(parent)
    , m_printouts(std::make_unique<ClaimPrintoutPreviewItems>())
{
    connect(this, &KRTableViewController::controllerTableViewSpacebarPressed, this,
            &KRTableViewController::togglePreviewPanel);
}

Strip::~USInsuranceClaimThumbnailTableViewController() = default;

void Strip::loadView()
{
    KRThumbnailTableViewController::loadView();
    view()->setObjectName(QStringLiteral("USInsuranceClaimThumbnailTableViewController"));
    KRTableView *table = tableView();
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setShowGrid(false);
    // One thumbnail a row: the status picture, the number and the total.
    setColumns({{QStringLiteral("claim"), QString(), QStringLiteral("claimNumberString")}});
    // A Qt view does not take ownership of its delegate, so the table is passed as the parent.
    table->setItemDelegate(new ClaimThumbnailRowView(this, table));
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height is computed once from the table's font; with fixed sections the rows do not
    // resize to their contents.
    table->verticalHeader()->setDefaultSectionSize(ClaimThumbnailRowView::rowHeight(table->fontMetrics()));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Null when no controller is set or when it is of another type, so callers have to check.
USInsuranceClaimTableViewController *Strip::insuranceFatClaimTableViewController() const
{
    return qobject_cast<USInsuranceClaimTableViewController *>(controllerTableViewController());
}

void Strip::setInsuranceFatClaimTableViewController(USInsuranceClaimTableViewController *list)
{
    setControllerTableViewController(list);
}

QList<CorvanInsuranceClaim> Strip::selectedInsuranceClaims() const
{
    USInsuranceClaimTableViewController *list = insuranceFatClaimTableViewController();
    return list ? list->selectedInsuranceClaims() : QList<CorvanInsuranceClaim>();
}

QList<std::shared_ptr<PreviewItem>> Strip::selectedQuicklookItems() const
{
    QList<CorvanInsuranceClaim> claims;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects()) {
        // The cast is unchecked: the strip's rows must be of this type, as they are when they come
        // from a claim list.
        const auto &row = static_cast<const USInsuranceClaimTableViewController_DataObject &>(*object);
        if (const std::optional<CorvanInsuranceClaim> claim = row.insuranceClaim())
            claims << *claim;
    }
    return m_printouts->itemsForClaims(claims);
}

// Does nothing without a claim list.
void Strip::deleteInController()
{
    if (USInsuranceClaimTableViewController *list = insuranceFatClaimTableViewController())
        list->deleteSelectedClaims();
}
