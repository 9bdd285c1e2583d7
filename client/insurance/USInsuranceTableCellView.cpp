/*
 * Measures and paints claim cards as a Qt item delegate, reading the row object straight from the
 * list's model. sizeHint and paint share the same helpers, fonts and constants, so a change to the
 * layout in one has to be made in the other, or content is cut off or leaves a gap. The height of
 * the charge area comes from the count in the claim's own query result, while its lines come from
 * the charge rows handed to the row; the two may differ, and painting keeps to the counted area.
 */
#include "insurance/USInsuranceTableCellView.h"

#include "insurance/InsuranceClaimChargeTableViewController_DataObject.h"
#include "insurance/InsuranceListTexts.h"
#include "insurance/USInsuranceClaimTableViewController_DataObject.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

using namespace InsuranceListTexts;

namespace {

using Row = USInsuranceClaimTableViewController_DataObject;

// Lines of the header: number and date, doctor, facility and payer, sums.
constexpr int HeaderLines = 3;
// Stands between header and charge area even when there are no charges, and once more above a
// comment if there is one.
constexpr int SectionSpacing = 6;

// Null when the index belongs to another kind of model, the row has no object, or the object is of
// another type; callers then fall back to the standard delegate. The pointer does not own the row:
// the shared pointer ends with this function, so the model has to keep the object alive while it
// is used.
const Row *rowAt(const QModelIndex &index)
{
    const auto *model = qobject_cast<const KRDataSourceArrayController *>(index.model());
    const std::shared_ptr<KRDataObject> object = model ? model->dataObjectAtRow(index.row()) : nullptr;
    return dynamic_cast<const Row *>(object.get());
}

// Trimmed, so a comment of nothing but blanks counts as empty and takes no room on the card.
QString comment(const Row &row)
{
    const std::optional<CorvanInsuranceClaim> claim = row.insuranceClaim();
    return claim && claim->comment ? claim->comment->trimmed() : QString();
}

// The height of the text wrapped at the width.
int wrappedHeight(const QString &text, const QFont &font, int width)
{
    // Zero tells the caller to leave out the spacing above the text as well.
    if (text.isEmpty())
        return 0;
    const QFontMetrics metrics(font);
    // The width is kept at 1 or more because a very narrow cell gives a negative one: a cell of 30
    // leaves 30 - 52 = -22. The 100000 just gives the wrapped text room to grow downwards.
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text).height();
}

// Blank parts are dropped before joining, so "A", "", "B" gives one separator between A and B, not
// two.
QString joined(const QStringList &parts)
{
    QStringList shown;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            shown << part;
    return shown.join(QStringLiteral("  \u00b7  "));
}

QString sums(const Row &row)
{
    QStringList parts;
    for (const std::optional<AttributedString> &sum :
         {row.prefixedSumChargesTotalChargeAttrString(), row.prefixedSumChargesAmountPaidAttrString(),
          row.prefixedSumChargesAdjustmentAttrString(), row.prefixedSumChargesTransferredAttrString(),
          row.prefixedOutstandingBalanceAttrString()})
        if (sum)
            parts << sum->string();
    return parts.join(QStringLiteral("   "));
}

// Lets the charge table's own row object format the values, so a card words a charge as that table
// does. The object lives for this one call.
QString chargeLine(const std::shared_ptr<const CorvanUsInsuranceClaimChargeRowsResult> &result)
{
    InsuranceClaimChargeTableViewController_DataObject charge;
    charge.setDataResult(result);
    const std::optional<CorvanInsuranceClaimCharge> record = charge.insuranceClaimCharge();
    QStringList parts;
    if (record && record->serviceStart)
        parts << QLocale().toString(*record->serviceStart, QLocale::ShortFormat);
    // The procedure text can span several lines but a charge has one line on the card, so what
    // follows the first line break is left out.
    parts << charge.multilineProcedureString().section(QLatin1Char('\n'), 0, 0);
    if (const auto amount = charge.chargeAttrString())
        parts << amount->string();
    if (const auto units = charge.unitsAttrString())
        parts << units->string();
    if (const auto paid = charge.amountPaidAttrString())
        parts << paid->string();
    parts << charge.outstandingBalanceAttrString().string();
    return joined(parts);
}

} // namespace

// The fonts are taken from the application once, here, and serve both measuring and painting,
// whatever font the view's option carries.
USInsuranceTableCellView::USInsuranceTableCellView(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_font(QApplication::font())
    , m_boldFont(QApplication::font())
{
    m_boldFont.setBold(true);
}

USInsuranceTableCellView::~USInsuranceTableCellView() = default;

int USInsuranceTableCellView::chargeLineHeight() const
{
    return QFontMetrics(m_font).height() + 4;
}

// A missing result, a missing count or a negative count gives 0, so no area is drawn. Three
// charges at a line height of 20 give 60.
int USInsuranceTableCellView::chargesAreaHeight(const Row &row) const
{
    const CorvanUsInsuranceClaimTableViewDataResult *result = row.usInsuranceClaimTableViewDataResult();
    const qint64 count = result && result->chargesCount ? *result->chargesCount : 0;
    return int(std::max<qint64>(0, count)) * chargeLineHeight();
}

// With a cell 400 wide, a font height of 16, three charges and a comment wrapping to 32: the text
// width is 400 - 52 = 348, the height 10 + 48 + 6 + 60 = 124, then 6 + 32 for the comment, 10 for
// the padding and 32 for the margins, 204 in all.
int USInsuranceTableCellView::estimatedViewHeightForDataObject(const Row &row, int cellWidth) const
{
    const int inner = cellWidth - 2 * (CardMargin + Padding);
    const int line = QFontMetrics(m_font).height();
    int height = Padding + HeaderLines * line + SectionSpacing + chargesAreaHeight(row);
    const int commentHeight = wrappedHeight(comment(row), m_font, inner);
    if (commentHeight > 0)
        height += SectionSpacing + commentHeight;
    height += Padding;
    // The card's margins, above and below.
    return height + 2 * CardMargin;
}

QSize USInsuranceTableCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Row *row = rowAt(index);
    if (!row)
        return QStyledItemDelegate::sizeHint(option, index);
    return {option.rect.width(), estimatedViewHeightForDataObject(*row, option.rect.width())};
}

void USInsuranceTableCellView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const Row *row = rowAt(index);
    if (!row) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QPalette &palette = option.palette;
    const QRect card = option.rect.adjusted(CardMargin, CardMargin, -CardMargin, -CardMargin);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A soft shadow under the card, then the card itself.
    painter->setPen(Qt::NoPen);
    QColor shadow = palette.color(QPalette::Shadow);
    shadow.setAlpha(40);
    painter->setBrush(shadow);
    painter->drawRoundedRect(QRectF(card).translated(0, 2), 6, 6);
    painter->setBrush(palette.color(QPalette::Base));
    painter->setPen(selected ? QPen(palette.color(QPalette::Highlight), 2)
                             : QPen(palette.color(QPalette::Mid), 1));
    // The half pixel inset puts a one pixel outline on pixel centres, so it is not smeared over
    // two rows of pixels.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter->setRenderHint(QPainter::Antialiasing, false);

    const QRect inner = card.adjusted(Padding, Padding, -Padding, -Padding);
    const QFontMetrics metrics(m_font);
    const int line = metrics.height();
    painter->setPen(palette.color(QPalette::Text));
    int y = inner.top();
    // Captures y by reference and does not move it, so two texts can share a line, as the claim
    // number on the left and the date on the right do; the caller steps y on.
    const auto drawLine = [&](const QString &text, const QFont &font,
                              Qt::Alignment alignment = Qt::AlignLeft) {
        painter->setFont(font);
        painter->drawText(QRect(inner.left(), y, inner.width(), line), alignment | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, inner.width()));
    };
    drawLine(row->claimNumberString().value_or(QString()), m_boldFont);
    drawLine(row->createdString().value_or(QString()), m_font, Qt::AlignRight);
    y += line;
    drawLine(joined({row->staffLabelString(), row->locationNameString(), row->insuranceCompanyNameString()}),
             m_font);
    y += line;
    drawLine(sums(*row), m_font);
    y += line + SectionSpacing;

    // The charges, as many lines as the list's query counts.
    const int chargesHeight = chargesAreaHeight(*row);
    if (chargesHeight > 0) {
        const QRect area(inner.left(), y, inner.width(), chargesHeight);
        painter->fillRect(area, palette.color(QPalette::AlternateBase));
        painter->setFont(m_font);
        const int lineHeight = chargeLineHeight();
        int lineTop = y;
        for (const auto &charge : row->corvanUsInsuranceClaimChargeRowsResults()) {
            // QRect::bottom() is top + height - 1, hence the + 1. With the area at 100 and 60
            // high, a third line of 20 ends at 160 and fits; a fourth would end at 180 and stops
            // the loop.
            if (lineTop + lineHeight > area.bottom() + 1)
                break;
            painter->drawText(QRect(area.left() + 6, lineTop, area.width() - 12, lineHeight),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(chargeLine(charge), Qt::ElideRight, area.width() - 12));
            lineTop += lineHeight;
        }
        // Moves on by the whole area, even if fewer charges were drawn, so the comment lands where
        // the measured height has room for it.
        y += chargesHeight;
    }
    const QString text = comment(*row);
    if (!text.isEmpty()) {
        y += SectionSpacing;
        painter->setFont(m_font);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(QRect(inner.left(), y, inner.width(), inner.bottom() - y + 1), Qt::TextWordWrap,
                          text);
    }
    painter->restore();
}
