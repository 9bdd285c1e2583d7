/*
 * Lays out one list cell, with a name line, an optional button at its right and smaller
 * per-language names beneath, and works out how tall the cell must be for a given row. tile()
 * places the parts and estimatedViewHeightForDataObject() measures them with the same margins and
 * font, so a change to one must be made in the other or text gets cut off. The constructor fixes
 * the one-line height that later estimates never go below.
 */
#include "chart/GroupingCellView.h"

#include "chart/GroupingRowDisplay.h"

#include "access/CorvanQueries.h"
#include "chart/LocalizedGroupingNameTableViewController.h"
#include "database/QDTransactionScope.h"
#include "media/MediaPermissions.h"
#include "results/CorvanSummarizedEventGroupingDataResult.h"
#include "results/CorvanSummarizedGroupingDataResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/PlainLabels.h"
#include "ui/RowHeights.h"
#include "uicontrols/TextFieldPopoverController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace CorvanStringAdditions;

namespace {

// The catalogue text of a key in the catalogue's current language.
QString catalogueText(const char *key)
{
    const QString property = QString::fromLatin1(key);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Without a catalogue the key itself is returned.
    return strings ? strings->localizedStringForProperty(property, strings->currentLanguageCode()) : property;
}

} // namespace

namespace {
constexpr int CellMargin = 8;
constexpr int NameTop = 5;
constexpr int NameHeight = 18;
constexpr int ButtonSize = 20;
constexpr int TextTop = NameTop + NameHeight + 2;
constexpr int TextFlags = int(Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop);
// The height of a text in a font at a width, as the text field lays it out.
int textHeight(const QFont &font, const QString &text, int width)
{
    // The rectangle is tall enough not to limit wrapped text, so the result is the full height.
    // The width is kept at 1 or more: a 10 pixel cell less two margins of 8 would give -6.
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, width), 100000), TextFlags, text).height();
}
// The per-language names, one line each (the server joins them with CR LF).
QString namesText(const GroupingRowDisplay *row)
{
    QString text = row ? row->localizedNamesString() : QString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}
// The designed height of the text under the name: one line of the text's
// font.
int designedTextHeight(const QFont &font)
{
    // A single letter at this width cannot wrap, so this is exactly one line.
    return textHeight(font, QStringLiteral("X"), 1000);
}
} // namespace

GroupingCellView::GroupingCellView(QWidget *parent)
    : QWidget(parent)
    , m_nameField(plainLabel(this))
    , m_localizationButton(new QToolButton(this))
    , m_localizedTextField(plainLabel(this))
{
    m_localizedTextField->setWordWrap(true);
    m_localizedTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = m_localizedTextField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_localizedTextField->setFont(small);
    m_localizationButton->setText(QStringLiteral("\u2026"));
    m_localizationButton->setAutoRaise(true);
    m_localizationButton->setFocusPolicy(Qt::NoFocus);
    m_localizationButton->setToolTip(catalogueText("localizedEventGroupingNamePanelTitle"));
    // The designed geometry: the name, then one line of per-language names,
    // then the bottom margin.
    const int textHeight = designedTextHeight(small);
    m_initialViewHeight = TextTop + textHeight + NameTop;
    // The buffer is everything but the text: 25 above it (5 + 18 + 2) and 5 below, so 30. With a
    // 13 pixel line the designed height is 43.
    m_initialBuffer = m_initialViewHeight - textHeight;
    resize(240, int(m_initialViewHeight));
}

GroupingCellView::~GroupingCellView()
{
    // From here on tile() returns at once and leaves the child widgets alone.
    m_isDeallocating = true;
}

void GroupingCellView::setObjectValue(const GroupingRowDisplay *row)
{
    // The pointer is kept and read again at each resize through tile(), so a row about to be
    // destroyed must first be replaced, or cleared with null.
    m_dataObject = row;
    tile();
}

void GroupingCellView::tile()
{
    if (m_isDeallocating)
        return;
    const bool showButton = m_dataObject && m_dataObject->showLocalizationButton();
    const bool showText = !m_dataObject || m_dataObject->showLocalizationString();
    m_nameField->setText(m_dataObject ? m_dataObject->name() : QString());
    m_localizedTextField->setText(namesText(m_dataObject));
    m_localizationButton->setVisible(showButton);
    m_localizedTextField->setVisible(showText);
    const int w = width();
    // In a 240 pixel cell the name gets 224, or 200 beside the button: it then ends at 208, 4
    // short of the button at 212.
    const int nameWidth = w - 2 * CellMargin - (showButton ? ButtonSize + 4 : 0);
    m_nameField->setGeometry(CellMargin, NameTop, std::max(0, nameWidth), NameHeight);
    m_localizationButton->setGeometry(w - CellMargin - ButtonSize, NameTop, ButtonSize, NameHeight);
    // The height left is the cell's less the same 30 as the buffer, so a cell of the estimated
    // height fits its text exactly.
    m_localizedTextField->setGeometry(CellMargin, TextTop, std::max(0, w - 2 * CellMargin),
                                      std::max(0, height() - TextTop - NameTop));
}

void GroupingCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    tile();
}

double GroupingCellView::estimatedViewHeightForDataObject(const GroupingRowDisplay *row, double width)
{
    // Measuring can resize this cell but leaves its row in place. The half pixel of tolerance
    // avoids a resize when a fractional width, such as 240.3, stands for the present 240.
    if (std::abs(this->width() - width) > 0.5)
        resize(int(width), height());
    // Names that the row does not show take no room.
    const QString text = row && row->showLocalizationString() ? namesText(row) : QString();
    const QFont font = m_localizedTextField->font();
    // Must equal the text width tile() uses, or lines wrap differently from what was measured.
    const int measured = text.isEmpty() ? 0 : textHeight(font, text, int(width) - 2 * CellMargin);
    // At least one line.
    const double estimate = m_initialBuffer + std::max(measured, designedTextHeight(font));
    return estimate > m_initialViewHeight ? estimate : m_initialViewHeight;
}

double GroupingCellView::bestHeight()
{
    return estimatedViewHeightForDataObject(m_dataObject, width());
}
