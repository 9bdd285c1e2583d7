/*
 * Runs the patient search list: its search controls, its rows and their painting, its selection,
 * and the saved search. The controls write through the property setters into m_arguments, and
 * argumentDidChange or setSearchCategorySelection then brings the controls in line and calls
 * performSearch, which builds a query and installs it as the list's view query. Answers come back
 * through queryDidUpdate, which also selects a newly created patient. Two flags hold back
 * feedback: m_syncingControls while controls are filled from the state, and m_applyingSettings
 * while a saved search is put in place. Most methods accept being called before loadView has made
 * the controls.
 */
#include "contacts/PersonSearchTableViewController.h"
#include "contacts/ContactTexts.h"
#include "ui/StaffPicking.h"

#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "contacts/ContactFlagPanelController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/NewPersonPanelController.h"
#include "contacts/PersonPictureLoader.h"
#include "contacts/PersonPredicateEditorPanelController.h"
#include "contacts/PersonSearchHost.h"
#include "database/QDQuery.h"
#include "results/CorvanPatientCountResult.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PermissionRefusal.h"
#include "ui/PlainLabels.h"
#include "ui/PlainToolTip.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/DragAndDropDataSourceOf.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Row = PersonSearchTableViewController_DataObject;
namespace Categories = PersonSearchCategories;

// The side of the drawn picture. loadView asks the loader for twice this size, and searchRowHeight
// keeps room for it.
constexpr int PictureSide = 40;
// The space above the name and below the last line of a row.
constexpr int RowTextMargin = 6;
// The side of the flag and balance marks.
constexpr int FlagMarkSide = 16;

// The name's font and the smaller one of the lines under it.
QFont rowNameFont(const QFont &font)
{
    QFont name = font;
    name.setBold(true);
    return name;
}

// Two points smaller than the list's font but never under 7: 13 points give 11, and 8 points give
// 7. A font set in pixels reports -1 as its point size and so ends at 7 too.
QFont rowInfoFont(const QFont &font)
{
    QFont info = font;
    info.setPointSizeF(std::max(7.0, font.pointSizeF() - 2));
    return info;
}

// A row is as tall as its name and the three lines under it (date of birth,
// age, chart), and never smaller than its picture with its margins.
int searchRowHeight(const QFont &font)
{
    // With a name line of 18 and info lines of 14 the text needs 18 + 42 = 60, and 72 with its
    // margins; the picture needs 40 + 12 = 52, so the row is 72 high.
    const int text = QFontMetrics(rowNameFont(font)).height() + 3 * QFontMetrics(rowInfoFont(font)).height();
    return std::max(PictureSide + 2 * RowTextMargin, text + 2 * RowTextMargin);
}
// Rows above and below the visible ones whose pictures are loaded too, so a
// short scroll finds them ready.
constexpr int PictureRowMargin = 3;

// The settings keys of a saved search.
const QString CategoryKey = QStringLiteral("searchCategorySelection");
// The database the search was saved with. Row IDs mean something in their own database alone, so
// the restore compares this value first.
const QString DatabaseKey = QStringLiteral("databaseUUIDString");
const QString StringKey = QStringLiteral("argumentString");
const QString DateKey = QStringLiteral("argumentDate");
const QString StartDateKey = QStringLiteral("argumentStartDate");
const QString WeekSpanKey = QStringLiteral("argumentWeekSpan");
const QString NumberKey = QStringLiteral("argumentNumber");
// A list of numbers; setSearchSettings selects these rows after the search has brought them in.
const QString SelectedRowIDsKey = QStringLiteral("selectedRowIDs");

// Dates travel in the preferences as a moment (a property list knows no
// calendar day): noon of the day, as every calendar date stands for.
QVariant dateValue(const std::optional<QDate> &date)
{
    // A missing or invalid date becomes an invalid QVariant, which searchSettings leaves out of
    // the map.
    return date && date->isValid() ? QVariant(QDateTime(*date, QTime(12, 0))) : QVariant();
}

// Reads back what dateValue wrote and also takes a plain day. A moment is turned to local time
// before its day is taken: noon of 3 May saved at UTC+2 may return as 10:00 UTC and still gives 3
// May. Other types, a text among them, give none, and the caller then uses today.
std::optional<QDate> dateFromValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate && value.toDate().isValid())
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime().toLocalTime().date();
    return std::nullopt;
}

// A missing key gives none rather than 0, so callers can tell an unset number from a zero. Text
// made of digits converts as well.
std::optional<qint64> numberFromValue(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return value.isValid() && ok ? std::optional<qint64>(number) : std::nullopt;
}

// The rows' model: the row object answers every role the cell paints.
class PersonSearchDataSource : public DragAndDropDataSourceOf<PersonSearchTableViewController>
{
public:
    using DragAndDropDataSourceOf::DragAndDropDataSourceOf;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The cast relies on dataObjectInstance, which makes every row of this list a Row. An
        // index without an object gets an empty answer.
        const auto row = std::static_pointer_cast<Row>(dataObjectAtRow(index.row()));
        if (!row)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return row->bigNameString();
        case Qt::ToolTipRole:
            return row->infoString() ? QVariant(plainToolTip(*row->infoString())) : QVariant();
        case Qt::ForegroundRole: {
            // An invalid colour means the row has no colour of its own; the empty answer leaves
            // the choice to the view's palette.
            const QColor color = row->hasChartDataColor();
            return color.isValid() ? QVariant(color) : QVariant();
        }
        default:
            return DragAndDropDataSourceOf::data(index, role);
        }
    }

    QStringList mimeTypes() const override
    {
        // The first type is the program's own, the other two are standard ones that other programs
        // can read.
        return {PersonSearchTableViewController::PersonArchivedArrayPboardType,
                PersonSearchTableViewController::VCardMimeType, QStringLiteral("text/uri-list")};
    }

    // Copying is the one action offered. With a move, Qt's item view would remove the dragged rows
    // from the list once the drop is done.
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
};

// The cell of a person: picture, name, the date-of-birth, age and chart
// lines, and the flag and balance marks at the right. Texts are drawn as
// plain text, whatever a name holds.
class PersonSearchCellView : public KRTableRowView
{
public:
    // The parent must be the table itself, because paint casts it to find the row under the mouse.
    PersonSearchCellView(PersonSearchTableViewController *list, QObject *parent)
        : KRTableRowView(parent)
        , m_list(list)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *table = qobject_cast<const KRTableView *>(parent());
        // Selection wins over the hover wash, so a selected row under the mouse looks like any
        // other selected row.
        const bool selected = option.state & QStyle::State_Selected;
        const bool dark = isDarkPalette(option.palette);
        painter->save();
        if (selected)
            painter->fillRect(option.rect,
                              dark ? option.palette.color(QPalette::Highlight) : selectionColor());
        else if (table && table->mouseOverRow() == index.row()) {
            // A copy of the highlight colour at 12 percent opacity, light enough to keep the
            // ordinary text colours readable.
            QColor wash = option.palette.color(QPalette::Highlight);
            wash.setAlphaF(0.12f);
            painter->fillRect(option.rect, wash);
        }
        if (m_list && m_list->dataSource()) {
            // The row object is looked up at each paint, so a refreshed row needs no more than a
            // repaint. Highlighted text goes with the dark palette's selection alone, as the light
            // one uses selectionColor as its ground.
            if (const auto row =
                    std::static_pointer_cast<Row>(m_list->dataSource()->dataObjectAtRow(index.row())))
                paintRow(painter, option, *row, selected && dark);
        }
        // Drawn after the row's content so that neither picture nor background covers the line.
        SeparatorPainter::paint(painter, separatorRect(option.rect), option.palette);
        painter->restore();
    }

    // Uses the same calculation as the table's default section size in loadView; a change to one
    // without the other would cut off lines or leave gaps.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), searchRowHeight(option.font)};
    }

    // The place of the flag mark in a row: a click there opens the row's
    // flag panel, flagged or not.
    static QRect flagRect(const QRect &rowRect)
    {
        // Shared by painting and by the click test, so the mark and its target cannot drift apart.
        // In a row 300 wide starting at 0 the inset right edge is 291, and the mark covers x 275
        // to 290 and y 10 to 25. The inset of 8 must match the one in paintRow.
        const QRect rect = rowRect.adjusted(8, 0, -8, 0);
        return {rect.right() - FlagMarkSide, rect.top() + 10, FlagMarkSide, FlagMarkSide};
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Acts on the release of the left button and then reports the event as handled. Other
        // events, and releases outside the mark, go on to the base class.
        if (event->type() == QEvent::MouseButtonRelease && m_list) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton
                && flagRect(option.rect).contains(mouse->position().toPoint())) {
                m_list->showContactFlagPanelForRow(index.row());
                return true;
            }
        }
        return KRTableRowView::editorEvent(event, model, option, index);
    }

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const Row &row,
                  bool onHighlight) const
    {
        // Lays the row out from both sides: picture at the left, marks at the right, and the text
        // in what is left between them.
        const QRect rect = option.rect.adjusted(8, 0, -8, 0);
        const QRect pictureRect(rect.left(), rect.top() + (rect.height() - PictureSide) / 2, PictureSide,
                                PictureSide);
        QImage picture;
        // The loader may have no photo yet and then gives a null image; its pictureChanged signal
        // repaints the row when the photo arrives.
        if (const std::optional<qint32> metablobID = row.imageMetablobID())
            picture = m_list->pictureLoader()->picture(*metablobID);
        // The row has the last word on what is shown. It is asked even without a photo, since it
        // may have another picture to offer.
        picture = row.contactImage(picture);
        if (!picture.isNull()) {
            QPainterPath clip;
            clip.addRoundedRect(pictureRect, 6, 6);
            // This inner save and restore confines the rounded clip to the picture. Without it the
            // marks and the text would be clipped away as well.
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->setClipPath(clip);
            // Fills the square and lets the clip cut the excess: a photo of 80 by 160 is scaled to
            // 40 by 80 and, once centred, loses 20 at the top and 20 at the bottom.
            const QSize fitted = picture.size().scaled(pictureRect.size(), Qt::KeepAspectRatioByExpanding);
            QRect target(QPoint(0, 0), fitted);
            target.moveCenter(pictureRect.center());
            painter->drawImage(target, picture);
            painter->restore();
        }

        // The marks at the right: flag above, balance below.
        int right = rect.right();
        const QImage flag = row.flagTypeImage();
        const QImage balance = row.balanceImage();
        // One mark or two cost the text the same 24 of width, 16 for the mark and 8 for the gap.
        // The balance mark keeps its place 24 below the flag's even when there is no flag, so
        // marks line up from row to row.
        if (!flag.isNull() || !balance.isNull()) {
            const int side = FlagMarkSide;
            const QRect flagRect = PersonSearchCellView::flagRect(option.rect);
            if (!flag.isNull())
                painter->drawImage(flagRect, flag);
            if (!balance.isNull())
                painter->drawImage(flagRect.translated(0, side + 8), balance);
            right -= side + 8;
        }

        const QColor ownColor = row.hasChartDataColor();
        const QPalette &palette = option.palette;
        // Later assignments win: the row's own colour, then the muted colour for a patient without
        // chart data, then the highlighted text colour over both.
        QColor text = ownColor.isValid() ? ownColor : palette.color(QPalette::Text);
        // A chart without data reads as secondary text in either palette.
        if (!row.isStaff() && !row.hasChartData())
            text = palette.color(QPalette::PlaceholderText);
        QColor secondary = palette.color(QPalette::PlaceholderText);
        if (onHighlight) {
            text = palette.color(QPalette::HighlightedText);
            secondary = text;
        }
        const int left = pictureRect.right() + 10;
        const QFont nameFont = rowNameFont(option.font);
        const QFont infoFont = rowInfoFont(option.font);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics infoMetrics(infoFont);
        // A very narrow pane could make this negative; zero then leaves the text out.
        const int width = std::max(0, right - left);
        int y = rect.top() + RowTextMargin;
        painter->setFont(nameFont);
        painter->setPen(text);
        painter->drawText(QRect(left, y, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(row.bigNameString(), Qt::ElideRight, width));
        y += nameMetrics.height();
        painter->setFont(infoFont);
        painter->setPen(secondary);
        // A missing information text gives no lines, and empty ones are skipped so that they take
        // no height.
        const QStringList lines = row.infoString().value_or(QString()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            // Stops before a line that would cross the row's lower edge, so no text is cut in
            // half. The row height allows for three lines.
            if (y + infoMetrics.height() > option.rect.bottom())
                break;
            painter->drawText(QRect(left, y, width, infoMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              infoMetrics.elidedText(line, Qt::ElideRight, width));
            y += infoMetrics.height();
        }
    }

    // Guarded because the cell view belongs to the table and not to the list; painting and clicks
    // test it before use.
    QPointer<PersonSearchTableViewController> m_list;
};

// Builds one page of the argument space. The first widget takes the spare width, the second keeps
// its own size, and without either the page is blank. The page has no parent until the stacked
// widget takes it over.
QWidget *argumentPage(QWidget *content, QWidget *second = nullptr)
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (content)
        layout->addWidget(content, 1);
    if (second)
        layout->addWidget(second);
    return page;
}

// How long a new argument view takes to come in.
constexpr int ArgumentPushDuration = 250;
// The object name by which showArgumentPage finds a push that is still running.
const char *const ArgumentPushName = "argumentViewPush";

// Shows the page of the argument space. A change that the person can see
// comes in from the top and pushes the view shown before out at the
// bottom, so the new question reads as new; a hidden space just switches.
void showArgumentPage(QStackedWidget *space, int page)
{
    // Asking for the page already shown, or for one that does not exist, changes nothing and
    // starts no movement.
    QWidget *previous = space->currentWidget();
    QWidget *next = space->widget(page);
    if (!next || next == previous)
        return;
    // A push still under way ends where it was going.
    for (auto *running : space->findChildren<QParallelAnimationGroup *>(QLatin1String(ArgumentPushName),
                                                                        Qt::FindDirectChildrenOnly)) {
        // Jumping to the end puts the page of the earlier push at its resting place. The group is
        // then deleted at once, and its destroyed signal takes the picture of the page that left
        // with it.
        running->setCurrentTime(running->duration());
        delete running;
    }
    const QRect place = space->contentsRect();
    const bool animate = previous && space->isVisible() && place.height() > 0;
    // The picture must be taken before the index changes, while the old page is still the one
    // shown and laid out.
    const QPixmap leaving = animate ? previous->grab() : QPixmap();
    space->setCurrentIndex(page);
    if (!animate)
        return;

    // The view that goes is a picture of itself: the stack hides the
    // widget at once.
    auto *leavingView = new QLabel(space);
    leavingView->setPixmap(leaving);
    leavingView->setGeometry(place);
    leavingView->show();
    // The new page waits just above the visible area and is raised over the picture.
    next->setGeometry(place.translated(0, -place.height()));
    next->raise();

    auto *group = new QParallelAnimationGroup(space);
    group->setObjectName(QLatin1String(ArgumentPushName));
    // Moves one widget by its position. The animations are children of the group, run in parallel
    // and go when it goes.
    const auto slide = [group](QWidget *target, const QPoint &from, const QPoint &to) {
        auto *animation = new QPropertyAnimation(target, "pos", group);
        animation->setDuration(ArgumentPushDuration);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(from);
        animation->setEndValue(to);
        group->addAnimation(animation);
    };
    // In a space 30 high at the origin the new page runs from y -30 to 0 while the picture runs
    // from 0 to 30, so their edges touch all the way.
    slide(next, place.topLeft() - QPoint(0, place.height()), place.topLeft());
    slide(leavingView, place.topLeft(), place.topLeft() + QPoint(0, place.height()));
    // The picture is removed either when the movement finishes or when the group is destroyed
    // early by a following push. Without the second connection a quick change of category would
    // leave a stale picture in the space.
    QObject::connect(group, &QAbstractAnimation::finished, leavingView, &QObject::deleteLater);
    QObject::connect(group, &QObject::destroyed, leavingView, &QObject::deleteLater);
    QObject::connect(group, &QAbstractAnimation::finished, group, &QObject::deleteLater);
    group->start();
}

} // namespace

const QString PersonSearchTableViewController::PersonArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanPersonArchivedArrayPboardType");
const QString PersonSearchTableViewController::VCardMimeType = QStringLiteral("text/vcard");

PersonSearchTableViewController::PersonSearchTableViewController(QObject *parent)
    : KRTableViewController(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_pictureLoader(new PersonPictureLoader(this))
{
    // Fade, gap and slide down for new rows; fade and gap for gone ones.
    setRowInsertAnimationOptions(35);
    setRowRemoveAnimationOptions(33);
    // Both signals lead to the same method because the selection can change by object or by row
    // ID. A second call for the same person finds nothing new and ends early.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &PersonSearchTableViewController::selectionDidChange);
    connect(this, &KRTableViewController::selectedRowIDsChanged, this,
            &PersonSearchTableViewController::selectionDidChange);
    connect(this, &KRTableViewController::itemsChanged, this,
            &PersonSearchTableViewController::fetchMessageChanged);
    // The pictures load through the list's data layer and blob manager,
    // which come one after the other.
    m_pictureLoader->followDataLayerOf(this);
    // A scroll moves the rows in view many times a second: the pictures
    // follow once it pauses, not with every step.
    m_picturesTimer = new QTimer(this);
    m_picturesTimer->setSingleShot(true);
    // Each further signal restarts the 40 milliseconds, so a steady scroll loads nothing until it
    // rests.
    m_picturesTimer->setInterval(40);
    connect(m_picturesTimer, &QTimer::timeout, this, &PersonSearchTableViewController::updateVisiblePictures);
    connect(this, &KRTableViewController::visibleItemsChanged, m_picturesTimer, qOverload<>(&QTimer::start));
    // A person's new picture in a row that stays where it is.
    connect(rowSet(), &LiveRowSetBase::rowResultChanged, m_picturesTimer, qOverload<>(&QTimer::start));
    // A long answer is arranged a slice at a time, and the last slice puts
    // back the selection from before: the new patient is selected once the
    // rows are all in place.
    connect(rowSet(), &LiveRowSetBase::arrangementShown, this, [this] {
        // The flag is set in queryDidUpdate when an answer for a new patient arrives in slices.
        // While slices are still coming this returns and waits for the next one.
        if (!m_selectCreatedPersonWhenArranged || isArranging())
            return;
        // Cleared before the selection is made, so that later arrangements do not take the user's
        // selection away again.
        m_selectCreatedPersonWhenArranged = false;
        selectLocallyCreatedPerson();
    });
    // Repaints the rows that show the picture just loaded. The loop goes on after a hit because
    // several rows may share one picture.
    connect(m_pictureLoader, &PersonPictureLoader::pictureChanged, this, [this](qint32 metablobID) {
        KRDataSourceArrayController *model = dataSource();
        if (!model)
            return;
        const KRDataObjectList &rows = visibleItems();
        for (qsizetype index = 0; index < rows.size(); ++index) {
            if (static_cast<Row &>(*rows.at(index)).imageMetablobID() == metablobID)
                emit model->dataChanged(model->index(int(index), 0), model->index(int(index), 0));
        }
    });
    connect(this, &PersonSearchTableViewController::fetchMessageChanged, this, [this] {
        if (m_fetchMessageLabel)
            m_fetchMessageLabel->setText(m_leftSearchNotice.isEmpty() ? fetchMessage() : m_leftSearchNotice);
        // A search that has answered with no one says so in the list; a
        // search still waiting for its argument or its first answer says
        // nothing yet.
        if (KRTableView *table = tableView()) {
            // Results exist once the query has answered, even with no rows. Without a query, or
            // before the answer, the placeholder is empty.
            const std::shared_ptr<QDQuery> query = viewQuery();
            table->setPlaceholderText(query && query->results() ? contactCatalogueText("noPatientsFoundLabel")
                                                                : QString());
        }
    });
    connect(this, &PersonSearchTableViewController::staffButtonTitleChanged, this, [this] {
        if (m_staffButton)
            m_staffButton->setText(staffButtonTitle());
    });
    // Starting values that let the date categories search at once: today for both days, and three
    // weeks. setSearchSettings falls back to the same values.
    m_arguments.date = QDate::currentDate();
    m_arguments.startDate = QDate::currentDate();
    m_arguments.weekSpan = 3;
    m_prepareTimer = new QTimer(this);
    // A timer with no interval fires once per turn of the event loop, so the texts are prepared
    // between other events.
    m_prepareTimer->setInterval(0);
    connect(m_prepareTimer, &QTimer::timeout, this, &PersonSearchTableViewController::prepareRowTexts);
    // New rows start the count again from the first one, also when an earlier pass was not
    // finished.
    connect(this, &KRTableViewController::itemsChanged, this, [this] {
        m_preparedRows = 0;
        m_prepareTimer->start();
    });
}

void PersonSearchTableViewController::prepareRowTexts()
{
    // A few hundred rows per turn of the event loop keep each turn short.
    constexpr qsizetype Batch = 300;
    const KRDataObjectList &rows = items();
    // 700 rows take three turns, ending at 300, 600 and 700. The bound is taken anew each turn, so
    // a list that has become shorter is not read past its end.
    const qsizetype end = std::min(rows.size(), m_preparedRows + Batch);
    for (; m_preparedRows < end; ++m_preparedRows)
        static_cast<const Row &>(*rows.at(m_preparedRows)).prepareTexts();
    // The timer repeats until it is stopped here; an empty list stops it in its first turn.
    if (m_preparedRows >= rows.size())
        m_prepareTimer->stop();
}

// Called for each row of a filter pass, so the work on the typed text is kept between calls and
// done again when the text changes. A row must pass the text and the doctor filter.
bool PersonSearchTableViewController::rowPassesFilter(const KRDataObject &row) const
{
    // The templates find the text anywhere in the name or the information
    // lines, whatever its case; without wildcards of its own that is a plain
    // search in the rows' folded texts.
    const QString &typed = predicateSearchString();
    // Qt treats a null and an empty string as equal, hence the extra test: no filter at all and an
    // emptied one are told apart.
    if (typed != m_filterText || (typed.isNull() != m_filterText.isNull())) {
        m_filterText = typed;
        const std::optional<QString> text = CorvanStringAdditions::corvanNomalizedStringFromString(
            typed.isNull() ? std::nullopt : std::optional<QString>(typed));
        // The old folded text goes first, so it cannot linger when the new text is missing or
        // holds wildcards.
        m_foldedFilterText.reset();
        m_filterHasWildcards = text && (text->contains(u'*') || text->contains(u'?'));
        if (text && !m_filterHasWildcards)
            m_foldedFilterText = Predicate::foldedText(*text, Predicate::CaseInsensitive);
    }
    // A text such as "sm*th" needs real pattern matching, which the base class does with the
    // predicate templates.
    if (m_filterHasWildcards)
        return KRTableViewController::rowPassesFilter(row);
    // No folded text means nothing to look for, and the row passes this part. Outside a filter
    // pass the moment is taken fresh for the one row.
    if (m_foldedFilterText
        && !static_cast<const Row &>(row).containsFoldedText(
            *m_foldedFilterText, m_textMoment ? *m_textMoment : Row::TextMoment::current()))
        return false;
    // A null predicate stands for all doctors and lets every row through.
    return auxiliaryPredicate().isNull() || auxiliaryPredicate().evaluateWithObject(row);
}

void PersonSearchTableViewController::filterPassBegins()
{
    // Taken once, so all rows of a pass are tested against the same moment and the clock is not
    // read for each of them.
    m_textMoment = Row::TextMoment::current();
}

PersonSearchTableViewController::~PersonSearchTableViewController() = default;

// Every row is made here. The static casts to Row throughout this class depend on that and would
// be undefined for another type.
std::shared_ptr<KRDataObject> PersonSearchTableViewController::dataObjectInstance() const
{
    return std::make_shared<Row>();
}

KRDataSourceArrayController *PersonSearchTableViewController::createDataSource()
{
    return new PersonSearchDataSource(this);
}

void PersonSearchTableViewController::loadView()
{
    // The base class makes the root widget, its layout and the table; everything below builds on
    // them, so this call comes first.
    KRTableViewController::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PersonSearchTableViewController"));

    // The category and its argument.
    auto *searchBar = new QWidget(root);
    auto *searchLayout = new QVBoxLayout(searchBar);
    searchLayout->setContentsMargins(6, 6, 6, 2);
    searchLayout->setSpacing(4);
    m_searchCategoryButton = create<KRPopUpButton>(searchBar);
    // The pop-up leaves picks to its signal; the handler for itemPicked below does the work.
    m_searchCategoryButton->setAction(KRPopUpButton::Action::None);
    m_searchCategoryButton->setIncludeAddItemIfAvailable(false);
    // The category on a line of its own, the argument below it: in the
    // narrow search pane a category beside its argument had to cut its
    // name. Its menu is as wide as its longest name.
    m_searchCategoryButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_searchCategoryButton->setMinimumContentsLength(12);
    m_searchCategoryButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_searchViewSpace = new QStackedWidget(searchBar);

    m_argumentField = new QLineEdit;
    m_argumentField->setClearButtonEnabled(true);
    m_numberField = new QLineEdit;
    // The upper limit is the one that the number search accepts, so what can be typed here also
    // fits its 32-bit argument.
    m_numberField->setValidator(new QIntValidator(1, std::numeric_limits<qint32>::max(), m_numberField));
    // Days are searched for, never times of day.
    m_datePicker = new KRDatePicker;
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setDateOnly(true);
    m_startDatePicker = new KRDatePicker;
    m_startDatePicker->setCalendarPopup(true);
    m_startDatePicker->setDateOnly(true);
    m_weekSpanField = new QSpinBox;
    // The same limits appear in syncArgumentControls, which clamps the stored weeks to them.
    m_weekSpanField->setRange(1, 520);
    m_searchPopUpButton = create<KRPopUpButton>();
    m_searchPopUpButton->setAction(KRPopUpButton::Action::None);
    m_searchPopUpButton->setIncludeAddItemIfAvailable(false);
    m_customQueryButton = new QPushButton;
    // Text, number, date, start date and weeks, choice, custom, blank.
    m_searchViews = {argumentPage(m_argumentField),
                     argumentPage(m_numberField),
                     argumentPage(m_datePicker),
                     argumentPage(m_startDatePicker, m_weekSpanField),
                     argumentPage(m_searchPopUpButton),
                     argumentPage(m_customQueryButton),
                     argumentPage(nullptr)};
    // The order of the pages is fixed by the page numbers in setSearchViewMode. A page inserted in
    // the middle would move every mode after it to the wrong view.
    for (QWidget *page : std::as_const(m_searchViews))
        m_searchViewSpace->addWidget(page);
    searchLayout->addWidget(m_searchCategoryButton);
    searchLayout->addWidget(m_searchViewSpace);

    // The filter, doctor, order and the buttons.
    auto *filterBar = new QWidget(root);
    auto *filterLayout = new QHBoxLayout(filterBar);
    filterLayout->setContentsMargins(6, 2, 6, 4);
    filterLayout->setSpacing(6);
    m_filterField = new QLineEdit(filterBar);
    m_filterField->setClearButtonEnabled(true);
    m_staffButton = new QPushButton(filterBar);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(filterBar);
    m_addButton = new QToolButton(filterBar);
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setAutoRaise(true);
    m_exportButton = new QToolButton(filterBar);
    m_exportButton->setText(QStringLiteral("⇪"));
    m_exportButton->setAutoRaise(true);
    filterLayout->addWidget(m_filterField, 1);
    filterLayout->addWidget(m_staffButton);
    filterLayout->addWidget(m_sortButton);
    filterLayout->addWidget(m_addButton);
    filterLayout->addWidget(m_exportButton);

    m_fetchMessageLabel = plainLabel(root);
    m_fetchMessageLabel->setAlignment(Qt::AlignCenter);
    m_fetchMessageLabel->setContentsMargins(6, 3, 6, 3);
    QFont small = m_fetchMessageLabel->font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
    m_fetchMessageLabel->setFont(small);

    // The bars keep their height; the table takes the rest.
    for (QWidget *bar : {searchBar, filterBar, static_cast<QWidget *>(m_searchViewSpace)})
        bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The count line, with the switch of the transfer list below the list.
    auto *countBar = new QWidget(root);
    auto *countLayout = new QHBoxLayout(countBar);
    countLayout->setContentsMargins(6, 0, 6, 0);
    m_blobActivityButton = new QToolButton(countBar);
    m_blobActivityButton->setText(QStringLiteral("⇅"));
    m_blobActivityButton->setAutoRaise(true);
    countLayout->addWidget(m_blobActivityButton);
    countLayout->addWidget(m_fetchMessageLabel, 1);
    // An empty space as wide as the button at the left keeps the message centred in the whole bar.
    countLayout->addSpacing(m_blobActivityButton->sizeHint().width());
    countBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The cast needs the base class to keep a vertical layout on the root widget. The first two
    // positions put the bars above the table that is already there.
    auto *layout = static_cast<QVBoxLayout *>(root->layout());
    layout->insertWidget(0, searchBar);
    layout->insertWidget(1, filterBar);
    layout->addWidget(countBar);
    layout->setStretchFactor(tableView(), 1);

    // The place of the file-transfer list, which the search pane shows below
    // the list.
    m_blobActivitySpace = new QWidget(root);
    m_blobActivitySpace->setObjectName(QStringLiteral("blobActivitySpace"));
    m_blobActivitySpace->hide();

    KRTableView *table = tableView();
    // The table is passed as the parent for the sake of the hover wash, and it also owns the cell
    // view.
    table->setItemDelegate(new PersonSearchCellView(this, table));
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(searchRowHeight(table->font()));
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    dropsBetweenAndOnRows(table);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::CopyAction);
    // The persons leave as vCards: the vCard picture, badged with their
    // number.
    table->setDragImageProvider([](const QModelIndexList &rows) {
        return KRDataToImage::vCardImageForDraggingTotalItems(quint64(rows.size()));
    });
    // One column is enough, because the cell view paints picture, name, lines and marks itself.
    setColumns({{QStringLiteral("person"), QString(), QStringLiteral("bigNameString")}});
    setSearchField(m_filterField);
    // Tab runs from the search fields to the list, then on to the bar's
    // buttons. The list is made by the base before the bars, so the focus
    // chain would otherwise pass it by and leave the pane.
    const QList<QWidget *> tabOrder {
        m_searchCategoryButton, m_argumentField,     m_numberField,       m_datePicker,  m_startDatePicker,
        m_weekSpanField,        m_searchPopUpButton, m_customQueryButton, m_filterField, table,
        m_staffButton,          m_sortButton,        m_addButton,         m_exportButton};
    // Each call links one pair, so the list has to be walked in order for the chain to hold
    // together.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    // Photos are requested at 80 by 80, twice the drawn side, which leaves enough pixels for
    // screens with a doubled scale.
    m_pictureLoader->setPictureSize(QSize(PictureSide, PictureSide) * 2);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, m_picturesTimer,
            qOverload<>(&QTimer::start));
    connect(table, &KRTableView::tableViewLiveResizeDidEnd, m_picturesTimer, qOverload<>(&QTimer::start));

    // Every control goes through the property setters.
    connect(m_searchCategoryButton, &KRPopUpButton::itemPicked, this, [this](qint64 tag) {
        // This sets m_searchViewMode as well, so the choice of field below already sees the new
        // category's mode. Categories with neither a text nor a number field leave the focus where
        // it is.
        setSearchCategorySelection(tag);
        // The search text stays for the new category, chosen whole, so
        // that what is typed next replaces it instead of joining it.
        QLineEdit *field = m_searchViewMode == Categories::TextMode     ? m_argumentField
                           : m_searchViewMode == Categories::NumberMode ? m_numberField
                                                                        : nullptr;
        if (field) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        }
    });
    connect(m_argumentField, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Filling the field from the state also emits textChanged. Without the guard that would
        // write the value back and start a search that nobody asked for.
        if (!m_syncingControls)
            setArgumentString(text);
    });
    connect(m_numberField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_syncingControls)
            return;
        bool ok = false;
        // An emptied field does not convert and clears the number, so the list becomes empty
        // instead of keeping the last person.
        const qint64 number = text.toLongLong(&ok);
        setArgumentVariableNumber(ok ? std::optional<qint64>(number) : std::nullopt);
    });
    connect(m_datePicker, &QDateTimeEdit::dateChanged, this, [this](const QDate &date) {
        if (!m_syncingControls)
            setArgumentDate(date);
    });
    connect(m_startDatePicker, &QDateTimeEdit::dateChanged, this, [this](const QDate &date) {
        if (!m_syncingControls)
            setArgumentStartDate(date);
    });
    connect(m_weekSpanField, &QSpinBox::valueChanged, this, [this](int weeks) {
        if (!m_syncingControls)
            setArgumentWeekSpan(weeks);
    });
    // Tags above zero are row IDs. The other items are no choice, and picking one clears the
    // argument and with it the list.
    connect(m_searchPopUpButton, &KRPopUpButton::itemPicked, this,
            [this](qint64 tag) { setArgumentNumber(tag > 0 ? std::optional<qint64>(tag) : std::nullopt); });
    connect(m_customQueryButton, &QPushButton::clicked, this,
            &PersonSearchTableViewController::showCustomQueryPanel);
    connect(m_staffButton, &QPushButton::clicked, this, [this] {
        // The doctor filter: the program's staff picker, active doctors
        // only, with "none" clearing the filter.
        QPointer<PersonSearchTableViewController> self(this);
        // The picker answers later, by which time the list may be gone; the guarded pointer makes
        // the answer harmless then.
        StaffPicking::Options options;
        options.onlyActiveStaff = true;
        options.onlyDoctors = true;
        StaffPicking::pick(m_staffButton, m_currentStaff ? m_currentStaff->rowID : std::nullopt, options,
                           [self](const std::optional<CorvanStaff> &staff) {
                               if (self)
                                   self->setCurrentStaff(staff);
                           });
    });
    connect(m_addButton, &QToolButton::clicked, this, [this] {
        emit newPatientRequested();
        showNewPatientPanel();
    });
    // A row's menu: its person's card to edit, and its flag.
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint &position) {
        // Below the last row this is -1, and no menu opens there.
        const int row = table->rowAt(position.y());
        const auto object = row >= 0 ? dataObjectRepresentingTableRowAtIndex(row) : nullptr;
        const CorvanPerson *person = object ? static_cast<Row &>(*object).person() : nullptr;
        LocalizedStrings *strings = sharedLocalizedStrings();
        if (!person || !strings)
            return;
        auto *menu = new QMenu(table);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // A copy is kept because the pointer belongs to the row object, which a new answer may
        // replace while the menu is open.
        const CorvanPerson shown = *person;
        connect(menu->addAction(strings->textForKey(QStringLiteral("contactInfoLabel"))), &QAction::triggered,
                this, [this, shown] { showContactEditorPanelForContact(&shown); });
        connect(menu->addAction(strings->textForKey(QStringLiteral("contactFlagPanelTitle"))),
                &QAction::triggered, this, [this, row] { showContactFlagPanelForRow(row); });
        menu->popup(table->viewport()->mapToGlobal(position));
    });
    connect(m_exportButton, &QToolButton::clicked, this, &PersonSearchTableViewController::exportCSVFile);
    // The space bar shows the selected persons' cards in the preview panel,
    // and closes it again.
    connect(this, &KRTableViewController::controllerTableViewSpacebarPressed, this,
            &KRTableViewController::togglePreviewPanel);
    // The descriptors change the order of the rows, and the status update then changes how each
    // name is written to match it.
    connect(m_sortButton, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, this, [this] {
        if (const auto descriptors = m_sortButton->sortDescriptors())
            setSortDescriptors(*descriptors);
        updateDataObjectStatus();
    });
}

void PersonSearchTableViewController::setUp()
{
    // A second call does nothing, so items are not loaded twice and the user's search is not
    // reset.
    if (isSetUp())
        return;
    KRTableViewController::setUp();
    // The items must be there before a category is chosen: the selection goes by tag, and
    // setSearchSettings checks saved codes against them.
    m_searchCategoryButton->loadSearchCategoryTypeItems();
    updateBirthdayDayRange();
    // The default search is set first and stands if no saved search can be restored below.
    setSearchCategorySelection(Categories::DefaultCategory);
    // The drag types are the data source's; drags to other programs follow
    // canExport.
    setCanExport(true);
    setPersonSearchTableViewControllerSearchSettings(
        PersonSearchHost::shared().personSearchTableViewControllerSearchSettings());
    refreshInterface();
}

// Starts afresh the two queries the list lives on, the patient count and the search itself.
void PersonSearchTableViewController::refreshInterface()
{
    KRTableViewController::refreshInterface();
    if (!m_searchCategoryButton)
        return; // the set-up's first reset comes before the view's controls
    CorvanQueries *queries = queriesInstance();
    // The previous count goes with its last reference; its later deliveries
    // are not the current count's and are ignored.
    m_patientCountQuery = queries ? queries->patientCount() : nullptr;
    if (m_patientCountQuery) {
        // The listener is added before the start, so the first answer cannot be missed.
        m_patientCountQuery->addListener(this, &PersonSearchTableViewController::queryDidUpdate);
        m_patientCountQuery->start();
    }
    emit fetchMessageChanged();
    // Builds a new query from the present arguments; in the custom category it opens the editor
    // instead.
    performSearch();
}

void PersonSearchTableViewController::resetPanel()
{
    KRTableViewController::resetPanel();
    refreshInterface();
}

// Reloads the texts that depend on the language. The reloaded category menu has lost its choice,
// which syncArgumentControls then sets again from the state.
void PersonSearchTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_searchCategoryButton || !strings)
        return;
    m_searchCategoryButton->loadSearchCategoryTypeItems();
    // The open menu is at least as wide as its longest entry, although the closed button may be
    // narrower.
    m_searchCategoryButton->view()->setMinimumWidth(m_searchCategoryButton->view()->sizeHintForColumn(0)
                                                    + 24);
    syncArgumentControls();
    m_filterField->setPlaceholderText(strings->nameLabel());
    m_weekSpanField->setSuffix(QLatin1Char(' ') + strings->weeks());
    m_customQueryButton->setText(strings->stringForCorvanStringKey(
        QStringLiteral("CorvanStrings_SearchCategory"), Categories::CustomCategory, languageCode));
    m_addButton->setToolTip(strings->newPatientTitle());
    emit staffButtonTitleChanged();
    emit fetchMessageChanged();
}

QList<Predicate> PersonSearchTableViewController::predicateTemplates() const
{
    // Built once and shared by all lists of this class, which works because the templates hold no
    // language-dependent text and no search value; VALUE is filled in when they are used.
    static const QList<Predicate> templates = [] {
        QList<Predicate> list;
        for (const char *keyPath : {"self.bigNameString", "self.infoString"})
            list << Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(keyPath)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive);
        return list;
    }();
    return templates;
}

void PersonSearchTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    using Comparison = KRSortDescriptor::Comparison;
    // The sorting key outlives the reload, while the titles change with the language.
    const QString selected = m_sortButton->selectedSortingKey();
    m_sortButton->removeAllItems();
    m_sortButton->addItemWithTitle(strings->nameLastLabel(), QStringLiteral("unaccentedNameLast"),
                                   Comparison::LocalizedStandard);
    m_sortButton->addItemWithTitle(strings->nameFirstLabel(), QStringLiteral("unaccentedNameFirst"),
                                   Comparison::LocalizedStandard);
    m_sortButton->addItemWithTitle(strings->nameCompanyLabel(), QStringLiteral("unaccentedNameCompany"),
                                   Comparison::LocalizedStandard);
    m_sortButton->addItemWithTitle(strings->dateOfBirthLabel(), QStringLiteral("person.dateOfBirth"));
    m_sortButton->addItemWithTitle(strings->chartNumberLabel(), QStringLiteral("person.chartNumber"),
                                   Comparison::LocalizedStandard);
    m_sortButton->addItemWithTitle(strings->flagTypeLabel(), QStringLiteral("person.flagType"));
    m_sortButton->addItemWithTitle(strings->rowIDLabel(), QStringLiteral("rowID"));
    m_sortButton->setShowGroupItem(false);
    // Without an earlier choice the button decides for itself, and the descriptors read next are
    // whatever it then has.
    if (!selected.isEmpty())
        m_sortButton->selectItemWithSortingKey(selected);
    if (const auto descriptors = m_sortButton->sortDescriptors())
        setSortDescriptors(*descriptors);
    updateDataObjectStatus();
}

void PersonSearchTableViewController::updateDataObjectStatus()
{
    // Names are written last name first when sorting by last name, and also as long as there is no
    // sort button.
    const bool lastNameFirst =
        !m_sortButton || m_sortButton->selectedSortingKey() == QLatin1String("unaccentedNameLast");
    for (const std::shared_ptr<KRDataObject> &row : items())
        static_cast<Row &>(*row).setShowLastNameFirstName(lastNameFirst);
}

void PersonSearchTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // The count has its own query and must not reach the base class, which would deal with it as
    // an answer of the list.
    if (query && query == m_patientCountQuery) {
        emit fetchMessageChanged();
        return;
    }
    KRTableViewController::queryDidUpdate(query);
    // An answer of a search that has since been replaced ends here and cannot select a person or
    // change the message.
    if (!query || query != viewQuery())
        return;
    // During a sliced arrangement the last slice restores the earlier selection, so selecting now
    // would be undone. The flag leaves the work to the arrangementShown handler.
    if (isArranging() && m_locallyCreatedPerson)
        m_selectCreatedPersonWhenArranged = true;
    else
        selectLocallyCreatedPerson();
    // The rows of a new answer do not know the name order yet.
    updateDataObjectStatus();
    emit fetchMessageChanged();
}

// The search.

QVariant PersonSearchTableViewController::searchCategorySelectionValue() const
{
    return m_searchCategorySelection ? QVariant(*m_searchCategorySelection) : QVariant();
}

// The order matters: the mode picks the page, the menu of choices is loaded, the controls take the
// values, and the search runs last with the finished state. Choosing the same category again
// repeats all of it.
void PersonSearchTableViewController::setSearchCategorySelection(std::optional<qint64> code)
{
    m_searchCategorySelection = code;
    setSearchViewMode(code ? Categories::modeForCategory(*code) : Categories::BlankMode);
    updateSearchPopupButton();
    syncArgumentControls();
    performSearch();
    emit searchSettingsChanged();
}

void PersonSearchTableViewController::setSearchViewMode(quint64 mode)
{
    m_searchViewMode = mode;
    if (m_searchViewSpace) {
        // The blank page, used by modes without an argument and by values not listed below.
        int page = 6;
        switch (mode) {
        case Categories::TextMode:
            page = 0;
            break;
        case Categories::NumberMode:
            page = 1;
            break;
        case Categories::DateMode:
            page = 2;
            break;
        case Categories::DateWeekRangeMode:
            page = 3;
            break;
        case Categories::ChoiceMode:
            page = 4;
            break;
        case Categories::CustomQueryMode:
            page = 5;
            break;
        default:
            break;
        }
        showArgumentPage(m_searchViewSpace, page);
    }
    emit searchViewModeChanged();
}

QWidget *PersonSearchTableViewController::shownArgumentView() const
{
    return m_searchViewSpace ? m_searchViewSpace->currentWidget() : nullptr;
}

void PersonSearchTableViewController::updateSearchPopupButton()
{
    // Without a category the menu and the chosen number stay as they are.
    if (!m_searchCategorySelection)
        return;
    const qint64 code = *m_searchCategorySelection;
    // The choice of another category means nothing here: the list stays
    // empty until a diagnosis, product or referrer is picked.
    if (Categories::numberTagValues().contains(code))
        m_arguments.number.reset();
    if (!m_searchPopUpButton)
        return;
    // Loads the menu that fits the choice category. Each load replaces what the menu held, so the
    // caller sets the selection afterwards through syncArgumentControls.
    if (code == 150)
        m_searchPopUpButton->loadAllDiagnosisItems();
    else if (code == 160)
        m_searchPopUpButton->loadAllProductItems();
    else if (code == 180)
        m_searchPopUpButton->loadAllReferrerItems();
}

// Copies the state into the controls, never the other way. The flag stays up for the whole copy,
// because each assignment may emit the signal that a user's edit would.
void PersonSearchTableViewController::syncArgumentControls()
{
    if (!m_argumentField)
        return;
    m_syncingControls = true;
    // The empty item leaves the menu once a real category has been selected.
    if (m_searchCategorySelection && m_searchCategoryButton->selectItemWithTag(*m_searchCategorySelection))
        m_searchCategoryButton->removeNullMenuItemIfNotSelected();
    // This runs after every typed letter. Setting an equal text again would throw the cursor to
    // the end while someone is editing in the middle.
    if (m_argumentField->text() != m_arguments.string.value_or(QString()))
        m_argumentField->setText(m_arguments.string.value_or(QString()));
    const QString number =
        m_arguments.variableNumber ? QString::number(*m_arguments.variableNumber) : QString();
    if (m_numberField->text() != number)
        m_numberField->setText(number);
    if (m_arguments.date)
        m_datePicker->setDate(*m_arguments.date);
    if (m_arguments.startDate)
        m_startDatePicker->setDate(*m_arguments.startDate);
    // The control cannot show more than its range: a stored span of 600 weeks appears as 520,
    // while the argument itself stays 600.
    if (m_arguments.weekSpan)
        m_weekSpanField->setValue(int(std::clamp<qint64>(*m_arguments.weekSpan, 1, 520)));
    // A number that is not set selects the empty item.
    m_searchPopUpButton->selectItemWithTag(m_arguments.number.value_or(KRPopUpButton::NullItemTag));
    m_syncingControls = false;
}

// The common end of the argument setters. They do not compare old and new values, so setting the
// same value again also starts a new search.
void PersonSearchTableViewController::argumentDidChange()
{
    syncArgumentControls();
    performSearch();
    emit searchSettingsChanged();
}

void PersonSearchTableViewController::setArgumentString(const std::optional<QString> &text)
{
    m_arguments.string = text;
    argumentDidChange();
}

void PersonSearchTableViewController::setArgumentVariableNumber(std::optional<qint64> number)
{
    m_arguments.variableNumber = number;
    argumentDidChange();
}

void PersonSearchTableViewController::setArgumentDate(std::optional<QDate> date)
{
    m_arguments.date = date;
    argumentDidChange();
}

void PersonSearchTableViewController::setArgumentStartDate(std::optional<QDate> date)
{
    m_arguments.startDate = date;
    argumentDidChange();
}

void PersonSearchTableViewController::setArgumentWeekSpan(std::optional<qint64> weeks)
{
    m_arguments.weekSpan = weeks;
    argumentDidChange();
}

void PersonSearchTableViewController::setArgumentNumber(std::optional<qint64> rowID)
{
    m_arguments.number = rowID;
    argumentDidChange();
}

void PersonSearchTableViewController::setClock(std::function<QDateTime()> clock)
{
    // An empty function brings the real time back, so m_clock can be called without a test.
    m_clock = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

// Turns the present state into a query. Every path but two ends in installQuery, with a null query
// when there is nothing to search for: the paths that leave the rows alone are the settings under
// way and the custom category.
void PersonSearchTableViewController::performSearch()
{
    // setSearchSettings changes several values in a row and searches once at the end. This also
    // keeps half-restored arguments from running.
    if (m_applyingSettings)
        return;
    if (!m_searchCategorySelection) {
        installQuery(nullptr);
        return;
    }
    const qint64 code = *m_searchCategorySelection;
    const Mode mode = Categories::modeForCategory(code);
    if (mode == Categories::CustomQueryMode) {
        // The rows stay until the editor closes and hands its query over.
        showCustomQueryPanel();
        return;
    }
    CorvanQueries *queries = queriesInstance();
    // A missing argument empties the list instead of leaving the rows of the previous search under
    // the new question.
    if (!queries || !Categories::hasArgument(mode, m_arguments)) {
        installQuery(nullptr);
        return;
    }
    // May be null for a code without a search of its own, which also empties the list.
    installQuery(Categories::queryForCategory(*queries, code, m_arguments, m_clock()));
}

void PersonSearchTableViewController::installQuery(const std::shared_ptr<QDQuery> &query)
{
    // The search this one replaces leaves the engine's queue: typing runs
    // the last text, not every one before it, and a search whose argument
    // went missing never brings its rows back.
    const std::shared_ptr<QDQuery> previous = viewQuery();
    // Stopping must not hit the query that is being installed, in case the same one is handed in
    // again.
    if (previous && previous != query)
        previous->stop();
    // The notice about a person who left the list belongs to the search in which it happened.
    if (previous != query)
        m_leftSearchNotice.clear();
    setViewQuery(query);
    emit fetchMessageChanged();
}

void PersonSearchTableViewController::showCustomQueryPanel()
{
    auto *panel = KRWindowController::sharedInstance<PersonPredicateEditorPanelController>();
    // The editor is shared by the whole program and can be open in one place at a time. A second
    // request while it is up is dropped, and its contents are left alone.
    if (panel->isSheet() || panel->isModalPanel())
        return;
    // The editor compiles what it holds afresh; the list keeps its rows
    // until the sheet ends, accepted or not.
    panel->resetPanel();
    // The sheet may outlast the list, so the result is handed over if the list still exists.
    QPointer<PersonSearchTableViewController> self(this);
    panel->runSheetForWindow(view() ? view()->window() : nullptr, [self, panel](int) {
        if (self)
            self->setCustomQuery(panel->currentQuery());
    });
}

void PersonSearchTableViewController::setCustomQuery(const std::shared_ptr<QDQuery> &query)
{
    // A null query is allowed here and empties the list.
    m_customQuery = query;
    installQuery(query);
    emit searchSettingsChanged();
}

// The doctor filter and the count.

void PersonSearchTableViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    // Works on the rows already in the list; no new search is started. No value stands for all
    // doctors.
    m_currentStaff = staff;
    updateAuxiliaryPredicate();
    emit staffButtonTitleChanged();
}

void PersonSearchTableViewController::updateAuxiliaryPredicate()
{
    // A staff member without a row ID cannot be compared, so he filters nothing, just as no staff
    // member does.
    if (!m_currentStaff || !m_currentStaff->rowID) {
        setAuxiliaryPredicate(Predicate());
        return;
    }
    const QString doctor = QStringLiteral("person.doctorID");
    // Patients without a doctor stay in view whoever is chosen: with doctor 7 the list keeps rows
    // whose doctor is 7 or not set, and hides a row with doctor 8.
    setAuxiliaryPredicate(Predicate::andPredicate({Predicate::orPredicate(
        {Predicate::comparison(doctor, Predicate::EqualTo, QVariant(qint64(*m_currentStaff->rowID))),
         Predicate::comparison(doctor, Predicate::EqualTo, QVariant())})}));
}

QString PersonSearchTableViewController::staffButtonTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return {};
    // Three cases are kept apart: no filter, a doctor without a label, and a doctor shown by his
    // label.
    if (!m_currentStaff)
        return strings->allDoctorsTitle();
    if (!m_currentStaff->label)
        return strings->nameNotSet();
    return *m_currentStaff->label;
}

QString PersonSearchTableViewController::fetchMessage() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return {};
    // Stays 0 until the count has answered. With 12 found persons and 340 patients the phrase
    // receives 12 and 340, in that order.
    qint64 total = 0;
    if (m_patientCountQuery) {
        if (const std::optional<QDResultList> results = m_patientCountQuery->results();
            results && !results->isEmpty()) {
            // A result of an unexpected type fails the cast and leaves the total at 0.
            if (const auto *count = dynamic_cast<const CorvanPatientCountResult *>(results->last().get()))
                total = count->totalpatients.value_or(0);
        }
    }
    return PlaceholderFormatter::format(strings->numberOfTotalNumberPhrase(),
                                        {QString::number(items().size()), QString::number(total)});
}

// Selection.

void PersonSearchTableViewController::selectionDidChange()
{
    // The list has a selected person when exactly one row is selected. None and several both count
    // as no person, yet the selected row IDs may have changed, so searchSettingsChanged is emitted
    // on every path.
    const std::shared_ptr<KRDataObject> only = onlySelectedDataObject();
    const CorvanPerson *person = only ? static_cast<Row &>(*only).person() : nullptr;
    const std::optional<qint32> newID = person ? person->rowID : std::nullopt;
    const bool hadPerson = m_selectedPerson.has_value();
    // The same person by row ID is no change for the chart. Listeners then hear of the settings
    // alone, and the copy held here stays the earlier one.
    if ((!hadPerson && !person) || (hadPerson && person && m_selectedPerson->rowID == newID)) {
        emit searchSettingsChanged();
        return;
    }
    // The person shown leaves the list when another workstation changes
    // him so that the search no longer finds him (or the filter hides
    // him): his chart closes with the selection, and the list says why.
    m_leftSearchNotice.clear();
    // Several selected rows also give no single person, so the test that nothing at all is
    // selected, further down, keeps such a selection from being reported as a departure.
    if (hadPerson && !person && !only && m_selectedPerson->rowID) {
        const qint64 leftID = *m_selectedPerson->rowID;
        const KRDataObjectList &shown = controllerArrangedObjects();
        const bool stillShown = std::any_of(shown.begin(), shown.end(),
                                            [leftID](const auto &row) { return row->rowID() == leftID; });
        // Only a change of the same search's answer: a new search leaves
        // its previous person without a word.
        if (!stillShown && selectedDataObjects().isEmpty() && viewQuery()
            && viewQuery() == m_selectionQuery.lock())
            m_leftSearchNotice = PlaceholderFormatter::format(
                contactCatalogueText("personLeftSearchAlert"),
                {KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*m_selectedPerson)});
    }
    // The state is complete before the signals go out, so a listener that asks the list back gets
    // the new person.
    m_selectedPerson = person ? std::optional<CorvanPerson>(*person) : std::nullopt;
    // Remembers which search the person was chosen in. Held weakly, it does not keep a replaced
    // query alive, and once that query is gone it no longer equals the present one.
    m_selectionQuery = person ? viewQuery() : nullptr;
    emit fetchMessageChanged();
    emit selectedPersonChanged(m_selectedPerson);
    emit searchSettingsChanged();
}

void PersonSearchTableViewController::setLocallyCreatedPerson(const std::optional<CorvanPerson> &person)
{
    // Stores the person for the next answer; nothing is selected until a search brings his row.
    m_locallyCreatedPerson = person;
}

void PersonSearchTableViewController::didCreateNewPatient(const CorvanPerson &person)
{
    // The person and the text are stored before the category is set, because that call starts the
    // search. With the last name "Miller" the list looks for names that begin with it. A person
    // without a last name leaves the argument missing, and the list becomes empty.
    m_locallyCreatedPerson = person;
    m_selectCreatedPersonWhenArranged = false;
    m_arguments.string = person.nameLast;
    setSearchCategorySelection(Categories::DefaultCategory);
}

void PersonSearchTableViewController::selectLocallyCreatedPerson()
{
    // Does nothing when no new patient is waiting, so it can be called after every answer.
    if (!m_locallyCreatedPerson || !m_locallyCreatedPerson->rowID)
        return;
    const qint64 rowID = *m_locallyCreatedPerson->rowID;
    // The person is forgotten before the rows are looked through. There is one attempt: if the
    // answer does not contain him, a later search will not suddenly select him.
    m_locallyCreatedPerson.reset();
    for (const std::shared_ptr<KRDataObject> &row : controllerArrangedObjects()) {
        if (row->rowID() == rowID) {
            selectItemsWithRowIDs({rowID}, false);
            return;
        }
    }
}

// The panels of the list's buttons.

QWidget *PersonSearchTableViewController::sheetWindow() const
{
    // Asked for at the moment a sheet opens, since the view may have moved to another window or
    // may not exist yet.
    return view() ? view()->window() : nullptr;
}

void PersonSearchTableViewController::showNewPatientPanel()
{
    // Whatever the new chart's card ends with, the list then finds and
    // selects the new person.
    NewPersonPanelController::runNewPersonSheets(
        this, [this] { return sheetWindow(); },
        [this](const CorvanPerson &person) { didCreateNewPatient(person); });
}

void PersonSearchTableViewController::showContactEditorPanelForContact(const CorvanContact *contact)
{
    // The contact is needed as the base for editing, so without one no sheet opens.
    if (!contact)
        return;
    KRPersonViewPanelController::runEditingSheet(sheetWindow(), contact, [](int) {});
}

void PersonSearchTableViewController::showContactFlagPanelForRow(int row)
{
    // A negative row, as a click outside the rows gives, and a row without a person both end
    // quietly.
    const std::shared_ptr<KRDataObject> object =
        row >= 0 ? dataObjectRepresentingTableRowAtIndex(row) : nullptr;
    const CorvanPerson *person = object ? static_cast<Row &>(*object).person() : nullptr;
    if (!person)
        return;
    // Made on first use and then kept, with the list as its owner; later calls give it another
    // contact.
    if (!m_contactFlagPanelController)
        m_contactFlagPanelController = create<ContactFlagPanelController>(this);
    m_contactFlagPanelController->window();
    m_contactFlagPanelController->setCurrentContact(person);
    m_contactFlagPanelController->runSheetForWindow(sheetWindow(), [](int) {});
}

// The saved search.

QVariantMap PersonSearchTableViewController::searchSettings() const
{
    // A search for all patients is not worth a saved state and gives an empty map, the same as no
    // saved search.
    if (m_searchCategorySelection == Categories::AllPatientsCategory)
        return {};
    QVariantMap settings;
    // Leaves out values that are not set, so a missing key on reading means that there was none.
    const auto put = [&settings](const QString &key, const QVariant &value) {
        if (value.isValid())
            settings.insert(key, value);
    };
    put(CategoryKey, searchCategorySelectionValue());
    // Without a known database the key is missing, and the restore at the next start then refuses
    // the state.
    if (BlobManager *blobs = blobManagerInstance(); blobs && !blobs->databaseUUID().isEmpty())
        put(DatabaseKey, blobs->databaseUUID());
    put(StringKey, m_arguments.string ? QVariant(*m_arguments.string) : QVariant());
    put(DateKey, dateValue(m_arguments.date));
    put(StartDateKey, dateValue(m_arguments.startDate));
    put(WeekSpanKey, m_arguments.weekSpan ? QVariant(*m_arguments.weekSpan) : QVariant());
    put(NumberKey, m_arguments.number ? QVariant(*m_arguments.number) : QVariant());
    const QList<qint64> selected = selectedRowIDs();
    if (!selected.isEmpty()) {
        QVariantList rowIDs;
        for (qint64 rowID : selected)
            rowIDs << rowID;
        settings.insert(SelectedRowIDsKey, rowIDs);
    }
    // The typed number of the number category is not part of the map; setSearchSettings clears it
    // accordingly.
    return settings;
}

void PersonSearchTableViewController::setSearchSettings(const QVariantMap &settings)
{
    // A state equal to the present one is ignored, so getting back its own settings does not make
    // the list search again. An empty map always goes on and sets the defaults.
    if (!settings.isEmpty() && settings == searchSettings())
        return;
    const QDate today = m_clock().date();
    // The state's values over the defaults; the searches of the single
    // steps are left out, the one of the whole state runs at the end.
    m_applyingSettings = true;
    // Three kinds of code fall back to the default: a missing one, one that the loaded menu does
    // not offer, and the custom category, whose search would open the editor unasked.
    std::optional<qint64> code = numberFromValue(settings.value(CategoryKey));
    if (!code || *code == Categories::CustomCategory
        || (m_searchCategoryButton && m_searchCategoryButton->count() > 0
            && m_searchCategoryButton->indexOfItemWithTag(*code) < 0))
        code = Categories::DefaultCategory;
    // Comes before the arguments because choosing a category of the choice kind clears the number,
    // which is filled in again below.
    setSearchCategorySelection(code);
    m_arguments.string = settings.contains(StringKey)
                             ? std::optional<QString>(settings.value(StringKey).toString())
                             : std::nullopt;
    m_arguments.date = dateFromValue(settings.value(DateKey)).value_or(today);
    m_arguments.startDate = dateFromValue(settings.value(StartDateKey)).value_or(today);
    m_arguments.weekSpan = numberFromValue(settings.value(WeekSpanKey)).value_or(3);
    m_arguments.number = numberFromValue(settings.value(NumberKey));
    m_arguments.variableNumber.reset();
    syncArgumentControls();
    m_applyingSettings = false;

    performSearch();
    // The rows must be in the list before they can be selected, so this waits for the answer
    // instead of leaving it to the listener.
    synchronouslyUpdateQueryResults();
    const QVariantList rowIDs = settings.value(SelectedRowIDsKey).toList();
    if (!rowIDs.isEmpty()) {
        QList<qint64> selected;
        // Entries that are no numbers are passed over, and the rest are still selected.
        for (const QVariant &rowID : rowIDs) {
            if (const std::optional<qint64> number = numberFromValue(rowID))
                selected << *number;
        }
        selectItemsWithRowIDs(selected, false);
    }
    emit searchSettingsChanged();
}

void PersonSearchTableViewController::setPersonSearchTableViewControllerSearchSettings(
    const QVariantMap &settings)
{
    // The value is stored in any case, even when it is not applied.
    m_personSearchTableViewControllerSearchSettings = settings;
    // Without a data layer the search could not run and the state would be
    // spent on an empty list: a later value is tried instead.
    if (m_didLoadSearchSettings || !queriesInstance())
        return;
    PersonSearchHost &host = PersonSearchHost::shared();
    const std::optional<QString> database = host.practiceDatabaseUUID();
    const QString saved = settings.value(DatabaseKey).toString();
    // The saved state must come from the connected database. Sample-data mode accepts another
    // UUID, but a missing one on either side refuses the state in every mode.
    if (!database || database->isEmpty() || saved.isEmpty() || (saved != *database && !host.isDemo()))
        return;
    setSearchSettings(settings);
    if (const std::optional<qint64> lastRowID = host.lastCurrentPersonRowID()) {
        std::optional<CorvanPerson> person;
        CorvanQueries *queries = queriesInstance();
        // The query takes 32 bits. An ID outside that range is not looked up, and the person stays
        // none.
        if (queries && *lastRowID >= 0 && *lastRowID <= std::numeric_limits<qint32>::max()) {
            QDError error;
            const std::shared_ptr<QDQuery> query = queries->personWithRowID(qint32(*lastRowID), false);
            // Runs directly and waits for the answer. An error gives no rows and is dealt with
            // like a person who no longer exists.
            if (const std::optional<QDResultList> rows = query->executeWithAvailableSessionUsingError(&error);
                rows && !rows->isEmpty()) {
                if (const auto *row = dynamic_cast<const CorvanPersonResult *>(rows->last().get()))
                    person = row->person();
            }
        }
        // Also called with none, which tells the delegate that nothing is selected.
        host.updateMainViewPersonSelectionTo(person);
    }
    // Set at the end, so the early returns above leave the one restore for a later value. From
    // here on, changes of the preference are stored but no longer touch the list.
    m_didLoadSearchSettings = true;
}

// Export and previews.

void PersonSearchTableViewController::showAlert(const QString &title, const QString &message) const
{
    AlertPresenter::Alert alert;
    alert.messageText = title;
    alert.informativeText = message;
    AlertPresenter::shared().runModal(alert);
}

void PersonSearchTableViewController::exportCSVFile()
{
    // The permission is checked before any person is collected, and the refusal is shown even if
    // the list is empty.
    if (!canAccessPatientCharts()) {
        LocalizedStrings *strings = sharedLocalizedStrings();
        refuseWithoutPermission(strings ? strings->invalidPermissionsToExportFiles() : QString());
        return;
    }
    QList<CorvanPerson> persons;
    // Goes by the visible rows and not by the selection, so what the filter hides is not exported.
    // Persons are copied, and the export does not depend on the rows staying.
    for (const std::shared_ptr<KRDataObject> &row : visibleItems()) {
        if (const CorvanPerson *person = static_cast<Row &>(*row).person())
            persons << *person;
    }
    if (!persons.isEmpty())
        PersonSearchHost::shared().exportContactDataForCorvanPersons(persons);
}

// Pictures.

void PersonSearchTableViewController::updateBirthdayDayRange()
{
    const quint64 days = PersonSearchHost::shared().defaultBirthdayDayRangeIndicator();
    // The range is held by the row class and so is common to all its rows. An unchanged value
    // needs no repaint.
    if (days == Row::birthdayDayRange())
        return;
    Row::setBirthdayDayRange(days);
    // Every row may change between its photo and the birthday picture; the
    // photos now wanted are loaded with the next pass.
    if (KRDataSourceArrayController *model = dataSource(); model && model->rowCount() > 0)
        emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, 0));
    m_picturesTimer->start();
}

// Tells the loader which photos are wanted now; the set given here replaces the one from the last
// pass.
void PersonSearchTableViewController::updateVisiblePictures()
{
    KRTableView *table = tableView();
    const KRDataObjectList &rows = visibleItems();
    // A hidden or empty list wants nothing, so no photos are loaded for rows that nobody sees.
    if (!table || rows.isEmpty() || !table->isVisible()) {
        m_pictureLoader->setWantedMetablobIDs({});
        return;
    }
    // rowAt gives -1 where there is no row. That happens at the bottom when the rows do not fill
    // the view, and the last row is then taken.
    int first = table->rowAt(0);
    int last = table->rowAt(table->viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = int(rows.size()) - 1;
    // With rows 10 to 18 in view, 7 to 21 are wanted. At the ends of the list the range is cut to
    // rows that exist.
    first = std::max(0, first - PictureRowMargin);
    last = std::min(int(rows.size()) - 1, last + PictureRowMargin);
    QSet<qint32> wanted;
    for (int index = first; index <= last; ++index) {
        const Row &row = static_cast<const Row &>(*rows.at(index));
        // A row close to its birthday shows the birthday picture in place of the photo, so loading
        // the photo would be wasted. Rows sharing a picture ask for it once, thanks to the set.
        if (const std::optional<qint32> metablobID = row.imageMetablobID();
            metablobID && !row.hasNearbyBirthday())
            wanted.insert(*metablobID);
    }
    m_pictureLoader->setWantedMetablobIDs(wanted);
}
