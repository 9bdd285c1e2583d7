/*
 * Joins the statistics list, the two charts and the caption into one screen. loadView builds them;
 * from then on the list's searchChanged signal leads to updateHostedGraphAndPlotSpace, which
 * rewrites the caption from the list's totals and hands the arranged rows to both charts.
 * Selections travel to the charts through listSelectionDidChange and back to the list through
 * chartDidSelectDataObject. The graph type and the limit may be set before the view is loaded:
 * they are stored, and loadView applies them at its end.
 */
#include "billing/stats/OfficeStatsChartViewController.h"

#include "billing/stats/BarChartViewController.h"
#include "billing/stats/OfficeStatsSearchTableViewController.h"
#include "billing/stats/PieChartViewController.h"
#include "support/Decimal.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using Row = OfficeStatsSearchTableViewController_DataObject;

// Decimals are written as money with an empty prefix, other values as their plain text, so a count
// of 1250 stays "1250".
QString numberText(const QVariant &value)
{
    if (Row::isDecimal(value))
        return KRDataToString::sharedInstance()
            .moneyStringWithPrefix(QString(), value.value<Decimal>())
            .string();
    return value.toString();
}

// The picker's two segments are pictures of the two charts, drawn in the
// button's text colour.
QIcon chartIcon(bool pie, const QColor &color)
{
    // 40 by 32 pixels at a ratio of 2, so the drawing below works in a space of 20 by 16 and stays
    // sharp on dense screens.
    QPixmap picture(QSize(20, 16) * 2);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (pie) {
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. This slice
        // runs 270 degrees from twelve o'clock; the lighter one takes the remaining quarter,
        // shifted by one to stand apart.
        painter.drawPie(QRectF(2, 0, 16, 16), 90 * 16, 270 * 16);
        painter.setBrush(color.lighter(160));
        painter.drawPie(QRectF(3, -1, 16, 16), 0, 90 * 16);
    } else {
        // A bar's top is 16 less its height, so the bars share the bottom edge. The last one
        // starts at 16 and ends at 19.5, within the width of 20.
        const int heights[] = {7, 12, 9, 15};
        for (int i = 0; i < 4; ++i)
            painter.drawRect(QRectF(1 + i * 5, 16 - heights[i], 3.5, heights[i]));
    }
    return QIcon(picture);
}

double doubleOf(const QVariant &value)
{
    return Row::isDecimal(value) ? value.value<Decimal>().toDouble() : value.toDouble();
}

} // namespace

OfficeStatsChartViewController::OfficeStatsChartViewController(QObject *parent)
    : KRViewController(parent)
{ }

OfficeStatsChartViewController::~OfficeStatsChartViewController() = default;

// Falls back to the key itself when there are no localized strings, so the caption still gets
// words.
QString OfficeStatsChartViewController::text(const char *key) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? strings->localizedStringForProperty(QString::fromLatin1(key), currentLanguageCode())
                   : QString::fromLatin1(key);
}

void OfficeStatsChartViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("OfficeStatsChartViewController"));
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, root);
    layout->addWidget(splitter);

    m_list = create<OfficeStatsSearchTableViewController>(this);
    splitter->addWidget(m_list->view());

    auto *chartSide = new QWidget(splitter);
    auto *chartLayout = new QVBoxLayout(chartSide);
    chartLayout->setContentsMargins(6, 6, 6, 6);
    auto *picker = new QHBoxLayout;
    m_barButton = new QPushButton(chartSide);
    m_barButton->setObjectName(QStringLiteral("statsBarChartButton"));
    m_pieButton = new QPushButton(chartSide);
    m_pieButton->setObjectName(QStringLiteral("statsPieChartButton"));
    auto *group = new QButtonGroup(this);
    for (QPushButton *button : {m_barButton, m_pieButton}) {
        button->setCheckable(true);
        button->setIcon(chartIcon(button == m_pieButton, chartSide->palette().color(QPalette::ButtonText)));
        button->setIconSize(QSize(20, 16));
        picker->addWidget(button);
    }
    // These ids are what idClicked passes to chartPickerPressed as the segment.
    group->addButton(m_barButton, 0);
    group->addButton(m_pieButton, 1);
    group->setExclusive(true);
    m_barButton->setChecked(true);
    picker->addStretch(1);
    chartLayout->addLayout(picker);
    m_chartSpace = new QStackedWidget(chartSide);
    m_bar = create<BarChartViewController>(this);
    m_pie = create<PieChartViewController>(this);
    m_chartSpace->addWidget(m_bar->view());
    m_chartSpace->addWidget(m_pie->view());
    chartLayout->addWidget(m_chartSpace, 1);
    m_caption = new QLabel(chartSide);
    m_caption->setObjectName(QStringLiteral("statsChartInfoTitle"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    chartLayout->addWidget(m_caption);
    splitter->addWidget(chartSide);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    connect(group, &QButtonGroup::idClicked, this, &OfficeStatsChartViewController::chartPickerPressed);
    // The list tells of a new search and of every new arrangement of its
    // rows (searchChanged), which comes before the table's visible rows
    // follow it in the same step: the charts are rebuilt once for each, not
    // again for the visible rows or the arrangement heard separately.
    connect(m_list, &OfficeStatsSearchTableViewController::searchChanged, this,
            &OfficeStatsChartViewController::updateHostedGraphAndPlotSpace);
    connect(m_list, &KRTableViewController::selectedDataObjectsChanged, this,
            &OfficeStatsChartViewController::listSelectionDidChange);
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (StatsChartViewController *chart :
         {static_cast<StatsChartViewController *>(m_bar), static_cast<StatsChartViewController *>(m_pie)})
        connect(chart, &StatsChartViewController::didSelectDataObject, this,
                [this](StatsChartViewController *, const std::shared_ptr<KRDataObject> &row) {
                    chartDidSelectDataObject(row);
                });
    // Signals the list sent before the connections above went unheard, so these calls bring the
    // picker, the caption and the charts in line with the stored settings and whatever the list
    // holds by now.
    setGraphType(m_graphType);
    setCurrentLanguageCode(currentLanguageCode());
    setMaxNumberOfGraphedValues(m_maxNumberOfGraphedValues);
}

// The type is stored first, so a choice made before the view exists is kept for loadView.
// setChecked does not send idClicked, which comes from a press, so the picker does not call back
// into this method.
void OfficeStatsChartViewController::setGraphType(unsigned type)
{
    m_graphType = type;
    if (!m_chartSpace)
        return;
    // Both charts keep their data; only the one shown changes.
    m_chartSpace->setCurrentWidget(type == 1 ? m_pie->view() : m_bar->view());
    (type == 1 ? m_pieButton : m_barButton)->setChecked(true);
}

// A press on the segment already checked still arrives here and is dropped. The stored type is
// compared as bar or pie: with a type of 5, which shows the bars, pressing the bar segment leaves
// the 5 in place.
void OfficeStatsChartViewController::chartPickerPressed(int segment)
{
    const unsigned type = segment == 1 ? 1 : 0;
    if (type != (m_graphType == 1 ? 1u : 0u))
        setGraphType(type);
}

// Null until loadView has created the charts.
StatsChartViewController *OfficeStatsChartViewController::currentChartViewController() const
{
    if (m_graphType == 1)
        return m_pie;
    return m_bar;
}

void OfficeStatsChartViewController::setMaxNumberOfGraphedValues(qsizetype count)
{
    m_maxNumberOfGraphedValues = count;
    updateHostedGraphAndPlotSpace();
}

// The smaller of the limit and the list's count: a limit of 10 gives 7 for 7 entries and 10 for
// 25. Without a list it is 0.
qsizetype OfficeStatsChartViewController::numberOfRecordsForCurrentPlot() const
{
    return m_list ? std::min(m_maxNumberOfGraphedValues, m_list->totalNumberOnXCoordinate()) : 0;
}

QVariant OfficeStatsChartViewController::totalYValueGraphed() const
{
    if (!m_list || m_maxNumberOfGraphedValues == 0 || m_list->controllerArrangedObjects().isEmpty())
        return QVariant(qint64(0));
    const KRDataObjectList &rows = m_list->controllerArrangedObjects();
    const qsizetype n = numberOfRecordsForCurrentPlot();
    // The last row decides whether the sum is a Decimal or a whole number, as in the list's own
    // total, so that the two can be subtracted. The last row is read even when it lies beyond the
    // n rows added up. Rows whose value does not fit the chosen kind are left out.
    const QVariant last = static_cast<const Row &>(*rows.last()).yAxisValue();
    if (Row::isDecimal(last)) {
        Decimal sum;
        for (qsizetype i = 0; i < n; ++i) {
            const QVariant value = static_cast<const Row &>(*rows[i]).yAxisValue();
            if (Row::isDecimal(value))
                sum += value.value<Decimal>();
        }
        return QVariant::fromValue(sum);
    }
    if (Row::isNumber(last)) {
        qint64 sum = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const QVariant value = static_cast<const Row &>(*rows[i]).yAxisValue();
            // A fraction is cut off before adding, so 2.9 and 3.9 add up to 5.
            if (Row::isNumber(value))
                sum += qint64(doubleOf(value));
        }
        return QVariant(sum);
    }
    return QVariant(qint64(0));
}

// The list's total less the graphed part: 200 in all with 150 graphed leaves 50. Two Decimals are
// subtracted as Decimals, without a detour through double; other numbers as whole numbers. When
// the kinds do not match up, the result is 0.
QVariant OfficeStatsChartViewController::totalYValueUngraphed() const
{
    if (!m_list)
        return QVariant(qint64(0));
    const QVariant sum = m_list->totalSumOfValuesOnYCoordinate();
    const QVariant graphed = totalYValueGraphed();
    if (!sum.isValid())
        return QVariant(qint64(0));
    if (Row::isDecimal(sum) && Row::isDecimal(graphed))
        return QVariant::fromValue(sum.value<Decimal>() - graphed.value<Decimal>());
    if (Row::isNumber(sum) && Row::isNumber(graphed))
        return QVariant(qint64(doubleOf(sum)) - qint64(doubleOf(graphed)));
    return QVariant(qint64(0));
}

QString OfficeStatsChartViewController::chartInfoTitle() const
{
    return m_caption ? m_caption->text() : QString();
}

void OfficeStatsChartViewController::updateHostedGraphAndPlotSpace()
{
    // loadView creates the caption after both charts, so once there is a caption the charts can be
    // used below without a check.
    if (!m_list || !m_caption)
        return;
    QStringList lines;
    if (!m_list->xAxisTableHeaderTitle().isEmpty() && !m_list->yAxisTableHeaderTitle().isEmpty())
        lines << PlaceholderFormatter::format(
            QStringLiteral("%@ vs %@"), {m_list->yAxisTableHeaderTitle(), m_list->xAxisTableHeaderTitle()});
    const QVariant sum = m_list->totalSumOfValuesOnYCoordinate();
    // A category without a meaningful sum still reports a valid 0, so the list's flag has to be
    // asked as well before a total is shown.
    if (sum.isValid() && m_list->hasValidSumOfYValues()) {
        lines << PlaceholderFormatter::format(
            QStringLiteral("%@: %@ vs %@"),
            {text("total"), numberText(sum), QString::number(m_list->totalNumberOnXCoordinate())});
        // The share divides by this, so a total of 0 gets no line for the ungraphed part. A total
        // of 200 with 50 ungraphed reads 50 * 100 / 200, shown as "25.00%".
        const float total = float(doubleOf(sum));
        if (total != 0) {
            const QVariant ungraphed = totalYValueUngraphed();
            const float share = float(doubleOf(ungraphed)) * 100.0f / total;
            lines << PlaceholderFormatter::format(
                QStringLiteral("%@: %@ (%@)"),
                {text("totalUngraphed"), numberText(ungraphed), QString::asprintf("%.2f%%", double(share))});
        }
    }
    m_caption->setText(lines.join(QLatin1Char('\n')));

    const KRDataObjectList &rows = m_list->controllerArrangedObjects();
    for (StatsChartViewController *chart :
         {static_cast<StatsChartViewController *>(m_bar), static_cast<StatsChartViewController *>(m_pie)}) {
        // The text and the limit go in ahead of the rows, so both are in place when the chart
        // receives its data.
        chart->setNoDataText(text("noDataFound"));
        chart->setMaxNumberOfGraphedValues(m_maxNumberOfGraphedValues);
        chart->updateDataWithSearchResults(rows);
    }
    // The bar chart shows the list's selection again; the pie waits for the
    // selection to change.
    m_bar->setSelectedDataPoint(m_list->selectedDataObject());
}

void OfficeStatsChartViewController::listSelectionDidChange()
{
    const std::shared_ptr<KRDataObject> selected = m_list->selectedDataObject();
    m_bar->setSelectedDataPoint(selected);
    m_pie->setSelectedDataPoint(selected);
}

// A null row means the press hit no point and clears the list's selection. A row the list no
// longer shows changes nothing.
void OfficeStatsChartViewController::chartDidSelectDataObject(const std::shared_ptr<KRDataObject> &row)
{
    if (!row) {
        m_list->selectItemsWithRowIDs({}, false);
    } else {
        const KRDataObjectList &shown = m_list->controllerArrangedObjects();
        const qsizetype index = shown.indexOf(row);
        if (index < 0)
            return;
        // Rows of a statistic have no record ID: the table selects the row.
        QTableView *table = m_list->tableView();
        // The position among the arranged objects serves as the table's row number, so the two
        // must be in the same order.
        table->selectionModel()->select(table->model()->index(int(index), 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Called directly as well, because the selection model reports only changes: pressing the bar
    // of the row already selected would otherwise leave the charts without an update.
    listSelectionDidChange();
}

// The list searches again, and its searchChanged signal brings the caption and charts along.
void OfficeStatsChartViewController::refreshInterface()
{
    if (m_list)
        m_list->performSearch();
}

// The base class takes the code first, since text() reads currentLanguageCode() when the caption
// is rebuilt.
void OfficeStatsChartViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    updateHostedGraphAndPlotSpace();
}
