/*
 * Shows persons found by last name, or a given set of persons, as rows with picture, text and
 * flag. Typing, setSearchString and setCorvanPersonArray all lead to applySearchString, which
 * turns m_personRowIDs or m_searchString into the view query; the row IDs win, so a new search
 * text has to clear them first. The row view paints the objects behind the rows and sends clicks
 * on picture or flag back to the list, which opens the popover or the flag panel.
 */
#include "contacts/PersonPickerTableViewController.h"
#include "contacts/ContactTexts.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactFlagPanelController.h"
#include "contacts/ContactInfoPopoverController.h"
#include "contacts/PersonPictureLoader.h"
#include "database/QDQuery.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/KRDataToString.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// --- PickerRow painting -------------------------------------------------------------

namespace {

using PickerRow = PersonPickerTableViewController_DataObject;

// Used both for the size hint and for the table's default section size; the two have to agree, as
// the picture and the flag are centred in the height that the row really gets.
constexpr int PickerRowHeight = 52;
constexpr int ImageSize = 36;
constexpr int FlagSize = 16;

// Where a row's flag sits: at the right, centred in height.
QRect flagRectOfRow(const QRect &rowRect)
{
    // Painting and click testing both take the rectangle from here, so the clickable spot is the
    // painted one. For a row 400 wide and 52 high at 0,0 the flag starts at x 375 and y 18.
    const QRect rect = rowRect.adjusted(8, 0, -8, 0);
    return QRect(rect.right() - FlagSize, rect.top() + (rect.height() - FlagSize) / 2, FlagSize, FlagSize);
}

// Where a row's picture sits: at the left, centred in height.
QRect imageRectOfRow(const QRect &rowRect)
{
    // In the same 400 by 52 row the picture starts at x 8 and y 8 and ends at x 43.
    const QRect rect = rowRect.adjusted(8, 0, -8, 0);
    return QRect(rect.left(), rect.top() + (rect.height() - ImageSize) / 2, ImageSize, ImageSize);
}

// Paints a row: the picture on the left, the lines of infoString beside it
// in the row's colour mark, the flag on the right.
class PersonPickerRowView : public KRTableRowView
{
public:
    PersonPickerRowView(PersonPickerTableViewController *list, QObject *parent)
        : KRTableRowView(parent)
        , m_list(list)
    { }

    // The base class paints first, with the cell text emptied by initStyleOption, and the row's
    // own content goes on top. A row without a data object gets the base painting only.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        KRTableRowView::paint(painter, option, index);
        const std::shared_ptr<KRDataObject> object =
            m_list->dataObjectRepresentingTableRowAtIndex(index.row());
        if (!object)
            return;
        const PickerRow &row = static_cast<const PickerRow &>(*object);
        const QRect rect = option.rect.adjusted(8, 0, -8, 0);
        painter->save();
        QImage picture;
        if (const std::optional<qint32> metablobID = row.imageMetablobID())
            picture = m_list->pictureLoader()->picture(*metablobID);
        // The picture may still be null here, when the row has no image ID or the loader has
        // nothing to give; contactImage is asked in either case.
        const QImage image = row.contactImage(picture);
        const QRect imageRect = imageRectOfRow(option.rect);
        if (!image.isNull())
            painter->drawImage(imageRect, image);
        const QImage flag = row.flagTypeImage();
        const QRect flagRect = flagRectOfRow(option.rect);
        if (!flag.isNull())
            painter->drawImage(flagRect, flag);

        // The text takes the space between picture and flag, with a gap on each side. In a row 400
        // wide it starts at x 53 and is 314 wide, which leaves 8 pixels free before the flag.
        const QRect textRect(imageRect.right() + 10, rect.top() + 4, flagRect.left() - imageRect.right() - 18,
                             rect.height() - 8);
        const std::optional<QColor> mark = row.hasChartDataColor();
        const bool selected = option.state & QStyle::State_Selected;
        // A colour mark wins even on a selected row. Without one, the highlighted text colour is
        // used only for a selected row in a dark palette.
        QColor color = mark.value_or(option.palette.color(
            selected && isDarkPalette(option.palette) ? QPalette::HighlightedText : QPalette::Text));
        QStringList lines = row.infoString().split(QLatin1Char('\n'));
        QFont font = option.font;
        const QFontMetrics metrics(font);
        // Centres the block of lines in the text area. With two lines of 16 pixels in the 44
        // available, the first starts 6 pixels below the top of that area.
        int y = textRect.top() + (textRect.height() - metrics.height() * int(lines.size())) / 2;
        for (int line = 0; line < lines.size(); ++line) {
            QFont lineFont = font;
            lineFont.setBold(line == 0);
            painter->setFont(lineFont);
            painter->setPen(line == 0 ? color : option.palette.color(QPalette::PlaceholderText));
            // Measured with the font of this very line, since the bold first line runs wider than
            // the plain metrics would say. The line spacing stays that of the plain font.
            const QString shown =
                QFontMetrics(lineFont).elidedText(lines[line], Qt::ElideRight, textRect.width());
            painter->drawText(QRect(textRect.left(), y, textRect.width(), metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, shown);
            y += metrics.height();
        }
        painter->restore();
    }

    // A click on the flag opens the person's flag panel.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // The whole flag area reacts, also when the row has no flag image to draw. Returning true
        // marks the click as handled, so the base class does not see it.
        if (event->type() == QEvent::MouseButtonRelease
            && flagRectOfRow(option.rect).contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            m_list->showPersonFlagPanel(m_list->dataObjectRepresentingTableRowAtIndex(index.row()));
            return true;
        }
        // A click on the picture shows the person's header in a popover.
        if (event->type() == QEvent::MouseButtonRelease
            && imageRectOfRow(option.rect)
                   .contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            m_list->showPersonInfoPopover(m_list->dataObjectRepresentingTableRowAtIndex(index.row()),
                                          imageRectOfRow(option.rect));
            return true;
        }
        return KRTableRowView::editorEvent(event, model, option, index);
    }

protected:
    // The row is painted above; the cell's own text is left out.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills the option from the model, so the text has to be emptied after that call;
        // otherwise infoString would be drawn a second time underneath the painted lines.
        KRTableRowView::initStyleOption(option, index);
        option->text.clear();
    }

public:
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(KRTableRowView::sizeHint(option, index).width(), PickerRowHeight);
    }

private:
    PersonPickerTableViewController *m_list;
};

} // namespace

// --- List ---------------------------------------------------------------------

PersonPickerTableViewController::PersonPickerTableViewController(QObject *parent)
    : KRTableViewControllerOf<PersonPickerTableViewController_DataObject>(parent)
    , m_pictureLoader(new PersonPictureLoader(this))
{
    // Pictures are requested at 72 by 72, twice the 36 that are painted, which leaves detail for a
    // display with a pixel ratio of two.
    m_pictureLoader->setPictureSize(QSize(ImageSize, ImageSize) * 2);
    m_pictureLoader->followRowsInView(this, [](const KRDataObject &row) {
        return static_cast<const PersonPickerTableViewController_DataObject &>(row).imageMetablobID();
    });
    // Passes a selection change on only when the row ID differs from the last one, so selecting
    // the same person again stays silent. No selection is none, while a person without a row ID
    // counts as 0, which keeps the two cases apart.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        const std::optional<CorvanPerson> person = selectedPerson();
        const std::optional<qint64> rowID =
            person ? std::optional<qint64>(person->rowID.value_or(0)) : std::nullopt;
        if (rowID == m_lastSelectedRowID)
            return;
        // Remembered before the signal goes out, so that a listener that causes another selection
        // change is compared with the new value.
        m_lastSelectedRowID = rowID;
        emit selectedPersonChanged();
    });
}

PersonPickerTableViewController::~PersonPickerTableViewController() = default;

void PersonPickerTableViewController::loadView()
{
    KRTableViewControllerOf<PersonPickerTableViewController_DataObject>::loadView();
    QWidget *list = view();
    auto *layout = qobject_cast<QVBoxLayout *>(list->layout());
    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 6);
    m_searchTextField = new QLineEdit(list);
    m_searchTextField->setObjectName(QStringLiteral("searchTextField"));
    m_searchTextField->setClearButtonEnabled(true);
    // The wish to hide the field may have been set before the view was built; it is applied here.
    m_searchTextField->setVisible(!m_searchFieldHidden);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(list, sharedLocalizedStrings());
    top->addWidget(m_searchTextField, 1);
    top->addWidget(m_sortButton);
    if (layout)
        layout->insertLayout(0, top);
    // Every keystroke searches anew.
    connect(m_searchTextField, &QLineEdit::textEdited, this,
            &PersonPickerTableViewController::setSearchString);
    m_searchTextField->installEventFilter(this);

    KRTableView *table = tableView();
    // An item view does not take ownership of its delegate, so the table is given as the parent
    // that deletes it.
    table->setItemDelegate(new PersonPickerRowView(this, table));
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(PickerRowHeight);
    table->setShowGrid(false);
    setColumns({{QStringLiteral("person"), QString(), QStringLiteral("infoString")}});
    retitle();
}

// Lets the user go from typing to choosing with the arrow keys. Up or Down without a modifier is
// taken only if the list has rows; any other key, or an empty list, leaves the event to the usual
// handling.
bool PersonPickerTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchTextField && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        KRTableView *table = tableView();
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && key->modifiers() == Qt::NoModifier
            && table && table->model() && table->model()->rowCount() > 0) {
            table->setFocus(Qt::TabFocusReason);
            // The key press is sent on to the table after the focus has moved, so the first press
            // already acts on the rows and is not used up by the change of focus.
            QKeyEvent arrow(QEvent::KeyPress, key->key(), Qt::NoModifier);
            QCoreApplication::sendEvent(table, &arrow);
            return true;
        }
    }
    return KRTableViewControllerOf<PersonPickerTableViewController_DataObject>::eventFilter(watched, event);
}

// Starts a search by text and ends a list set by setCorvanPersonArray: the row IDs must be cleared
// before applySearchString, which would otherwise go on showing them. A null text is stored as an
// empty one, and an empty text leaves the list empty.
void PersonPickerTableViewController::setSearchString(const QString &searchString)
{
    const QString text = searchString.isNull() ? QStringLiteral("") : searchString;
    m_searchString = text;
    m_personRowIDs.clear();
    // Skipped while the user types, as the field already holds the text; rewriting it would move
    // the cursor.
    if (m_searchTextField && m_searchTextField->text() != text)
        m_searchTextField->setText(text);
    applySearchString();
    emit searchStringChanged();
}

void PersonPickerTableViewController::setSearchFieldHidden(bool hidden)
{
    m_searchFieldHidden = hidden;
    if (m_searchTextField)
        m_searchTextField->setVisible(!hidden);
}

void PersonPickerTableViewController::setCorvanPersonArray(const QList<CorvanPerson> &persons)
{
    // This has to come first, because it clears the row IDs along with the text. With an empty
    // array, or one without row IDs, the list then simply stays empty.
    setSearchString(QString());
    QStringList rowIDs;
    for (const CorvanPerson &person : persons) {
        if (person.rowID)
            rowIDs.append(QString::number(*person.rowID));
    }
    if (rowIDs.isEmpty())
        return;
    // Persons with the row IDs 12 and 40, and one without an ID between them, give {12,40}.
    m_personRowIDs = QLatin1Char('{') + rowIDs.join(QLatin1Char(',')) + QLatin1Char('}');
    applySearchString();
}

// Returns a copy of the row's person, so the caller can keep it after the list has changed. No
// selection and a row without a person both give none.
std::optional<CorvanPerson> PersonPickerTableViewController::selectedPerson() const
{
    const std::shared_ptr<KRDataObject> selected = selectedDataObject();
    if (!selected)
        return std::nullopt;
    const CorvanPerson *person = cast(selected)->corvanPerson();
    return person ? std::optional<CorvanPerson>(*person) : std::nullopt;
}

void PersonPickerTableViewController::refreshInterface()
{
    KRTableViewControllerOf<PersonPickerTableViewController_DataObject>::refreshInterface();
    applySearchString();
}

void PersonPickerTableViewController::resetPanel()
{
    // The search text and the row IDs are not cleared here; the same search is set up again after
    // the base class has reset.
    KRTableViewControllerOf<PersonPickerTableViewController_DataObject>::resetPanel();
    applySearchString();
}

ContactFlagPanelController *PersonPickerTableViewController::contactFlagPanelController() const
{
    return m_contactFlagPanelController;
}

void PersonPickerTableViewController::showPersonFlagPanel(const std::shared_ptr<KRDataObject> &row)
{
    const CorvanPerson *person = row ? cast(row)->corvanPerson() : nullptr;
    if (!person)
        return;
    // Made at the first click and reused for later rows, so the current contact has to be set on
    // each call.
    if (!m_contactFlagPanelController)
        m_contactFlagPanelController = create<ContactFlagPanelController>(this);
    m_contactFlagPanelController->setCurrentContact(person);
    QWidget *parent = view() ? view()->window() : nullptr;
    m_contactFlagPanelController->runSheetForWindow(parent, [](int) {});
}

ContactInfoPopoverController *PersonPickerTableViewController::contactInfoPopoverController() const
{
    return m_contactInfoPopoverController;
}

// The rectangle must be in the coordinates of the table's viewport, as the row view passes it,
// because the popover is attached to that widget.
void PersonPickerTableViewController::showPersonInfoPopover(const std::shared_ptr<KRDataObject> &row,
                                                            const QRect &rect)
{
    const CorvanPerson *person = row ? cast(row)->corvanPerson() : nullptr;
    KRTableView *table = tableView();
    if (!person || !table)
        return;
    if (!m_contactInfoPopoverController)
        m_contactInfoPopoverController = new ContactInfoPopoverController(this);
    m_contactInfoPopoverController->setCurrentContact(person);
    m_contactInfoPopoverController->popInAttachedRelativeToRect(rect, table->viewport());
}

void PersonPickerTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(this, m_sortButton,
                                        {{"nameLastLabel", "person.nameLast", true},
                                         {"nameFirstLabel", "person.nameFirst", true},
                                         {"rowIDLabel", "rowID", false}});
}

void PersonPickerTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<PersonPickerTableViewController_DataObject>::setCurrentLanguageCode(languageCode);
    retitle();
    updatePlaceholder();
}

void PersonPickerTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // Results can arrive after the query was set, so the placeholder is worked out again on each
    // update.
    KRTableViewControllerOf<PersonPickerTableViewController_DataObject>::queryDidUpdate(query);
    updatePlaceholder();
}

void PersonPickerTableViewController::updatePlaceholder()
{
    // An empty list says "no one found" only once a search has answered: the
    // opened picker, waiting for a name, says nothing.
    KRTableView *table = tableView();
    if (!table)
        return;
    const std::shared_ptr<QDQuery> &query = viewQuery();
    table->setPlaceholderText(query && query->results() ? contactCatalogueText("noPatientsFoundLabel")
                                                        : QString());
}

QList<Predicate> PersonPickerTableViewController::predicateTemplates() const
{
    // Built once and shared by all instances; the template holds no text of its own, only the
    // variable VALUE.
    static const QList<Predicate> templates {Predicate::comparison(
        Predicate::Expression::keyPath(QStringLiteral("self.infoString")), Predicate::Like,
        Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive)};
    return templates;
}

// Chooses the query in a fixed order: row IDs, then the search text, then none. Typing "Smi" asks
// for last names beginning with it, while an empty text asks for nothing instead of listing
// everyone. Without a queries instance the list gets no query either.
void PersonPickerTableViewController::applySearchString()
{
    CorvanQueries *queries = queriesInstance();
    if (!m_personRowIDs.isEmpty() && queries)
        setViewQuery(queries->typedSearchViewDataWithPersonRowIDs(m_personRowIDs));
    else if (!m_searchString.isEmpty() && m_personRowIDs.isEmpty() && queries)
        setViewQuery(queries->typedSearchViewDataWithBeginsWithLastName(m_searchString));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
    // Needed here too, so that the "no one found" text of an earlier search goes away as soon as a
    // new query or none is set.
    updatePlaceholder();
}

// Runs when the view is built and at each language change. The language may be set before the view
// exists, hence the tests for both controls.
void PersonPickerTableViewController::retitle()
{
    if (m_searchTextField)
        m_searchTextField->setPlaceholderText(ShortcutListSupport::text(this, "lastNameLabel"));
    if (m_sortButton)
        loadSortButton();
}
