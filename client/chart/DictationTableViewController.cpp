/*
 * Fills a table with dictations and lets the user narrow, sort and delete them. loadView builds
 * the controls and then titles and measures the columns; a change of language repeats the titling
 * and measuring once the table exists. refreshInterface supplies the rows through a query, and the
 * choice between All and Mine is laid over that query as an auxiliary predicate, so switching does
 * not set a new query. Measuring ends in widthsChanged, on which the surrounding screen fits its
 * splitter. A deletion only writes to the database.
 */
#include "chart/DictationTableViewController.h"

#include "chart/ChartHost.h"

#include "access/CorvanQueries.h"
#include "records/CorvanStaff.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/KRDataToString.h"

#include <QButtonGroup>
#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

DictationTableViewController::DictationTableViewController(QObject *parent)
    : KRTableViewControllerOf<DictationTableViewController_DataObject>(parent)
{ }

DictationTableViewController::~DictationTableViewController() = default;

void DictationTableViewController::loadView()
{
    // Runs first, because everything below looks up the view's layout or the table.
    KRTableViewControllerOf<DictationTableViewController_DataObject>::loadView();
    m_controls = ShortcutListSupport::addListControls(this);
    // Dictations come from the history's transcription button, not from here.
    m_controls.addButton->hide();
    // All dictations, or those waiting for the logged-in staff member.
    auto *viewLayout = qobject_cast<QVBoxLayout *>(view()->layout());
    // The row of controls is expected as the last item of the view's vertical layout. If it is not
    // there, both choice buttons stay null, which retitleColumns and setSelectedDictationType
    // check for.
    QLayoutItem *last = viewLayout ? viewLayout->itemAt(viewLayout->count() - 1) : nullptr;
    if (auto *bottom = last ? qobject_cast<QHBoxLayout *>(last->layout()) : nullptr) {
        auto *group = new QButtonGroup(view());
        group->setExclusive(true);
        // The loop runs over the addresses of the two members, so each new button is stored in its
        // own member; All is added to the row before Mine.
        for (QAbstractButton **button : {&m_allButton, &m_mineButton}) {
            auto *choice = new QPushButton(view());
            choice->setCheckable(true);
            // A click on a choice leaves the keyboard focus where it was, so the Delete key still
            // goes to the list.
            choice->setFocusPolicy(Qt::NoFocus);
            group->addButton(choice);
            bottom->addWidget(choice);
            *button = choice;
        }
        // The type may have been set before the view existed, so the buttons take their state from
        // it. Any value other than MyDictations shows as All.
        m_allButton->setChecked(m_selectedDictationType != MyDictations);
        m_mineButton->setChecked(m_selectedDictationType == MyDictations);
        // Uses clicked and not toggled: setChecked() emits no clicked, so setSelectedDictationType
        // can set the buttons without being called again by them.
        connect(m_allButton, &QAbstractButton::clicked, this,
                [this] { setSelectedDictationType(AllDictations); });
        connect(m_mineButton, &QAbstractButton::clicked, this,
                [this] { setSelectedDictationType(MyDictations); });
    }
    connect(m_controls.deleteButton, &QPushButton::clicked, this,
            &DictationTableViewController::deleteSelectedDictation);
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &DictationTableViewController::deleteSelectedDictation);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &DictationTableViewController::selectedDictationChanged);
    KRTableView *table = tableView();
    // selectedDictation and the deletion deal with one row, so the table must not offer more.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Comes after the choice buttons are made, since it sets their texts as well.
    retitleColumns();
    loadSortButton();
}

void DictationTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<DictationTableViewController_DataObject>::setCurrentLanguageCode(languageCode);
    // A language set before the view is loaded needs no work here: loadView ends with the same two
    // steps.
    if (tableView()) {
        retitleColumns();
        loadSortButton();
    }
}

void DictationTableViewController::retitleColumns()
{
    const auto text = [this](const char *key) { return ShortcutListSupport::text(this, key); };
    if (m_allButton && m_mineButton) {
        m_allButton->setText(text("allTitle"));
        m_mineButton->setText(text("mineTitle"));
    }
    // An empty pool (or none waiting for this user) says so rather than
    // leave the list blank.
    if (LocalizedStrings *strings = sharedLocalizedStrings())
        tableView()->setPlaceholderText(strings->noItemsLabel());
    // Each entry gives a column's identifier, its title and the key path its cells read. Changing
    // the order or number of columns also means changing sizeColumnsToTypicalContent, which goes
    // by column index.
    setColumns({{QStringLiteral("rowID"), text("rowIDLabel"), QStringLiteral("prefixedRowIDString")},
                {QStringLiteral("state"), text("stateLabel"), QStringLiteral("pendingStatusString")},
                {QStringLiteral("staff"), text("staffLabel"), QStringLiteral("pendingStaffString")},
                {QStringLiteral("created"), text("createdHeaderTitle"), QStringLiteral("createdString")}});
    // Must follow setColumns, because the measuring reads the titles back from the table's model.
    sizeColumnsToTypicalContent();
}

// Gives each column the wider of its title and its sample texts, then sums up two widths for the
// list. With columns of 70, 110, 120 and 260, a padded creation title of 90 and a chrome of 20,
// the minimum is 300 + 90 + 20 = 410 and the typical width 300 + 260 + 20 = 580.
void DictationTableViewController::sizeColumnsToTypicalContent()
{
    KRTableView *table = tableView();
    if (!table)
        return;
    const QString language = currentLanguageCode();
    const auto text = [this](const char *key) { return ShortcutListSupport::text(this, key); };
    // What a row of each column typically holds, in the texts of the
    // current language: a five-digit record number, every status, the
    // staff texts of a row without a label and a label of a dozen letters,
    // a creation text.
    QList<QStringList> typical(4);
    // Here and below, a text that cannot be made counts as an empty sample, which adds no more
    // than the cell padding.
    typical[0] << KRDataToString::stringFromCorvanRowID(99999, true).value_or(QString());
    for (qint32 status = 1; status <= 4; ++status) {
        CorvanDictation dictation;
        dictation.pendingStatus = status;
        typical[1]
            << KRDataToString::pendingStatusStringForDictation(dictation, language).value_or(QString());
    }
    typical[2] << text("selectStaffTitle") << text("staffUnknown") << QStringLiteral("Dr Abernathy");
    // Day, month, hour and minute all have two digits, and 22:58 keeps them as 10:58 on a
    // twelve-hour clock, so the sample is not shorter than real entries for lack of digits.
    typical[3] << KRDataToString::createdOnCreatedByStringForCreationDate(
                      QDateTime(QDate(2026, 12, 28), QTime(22, 58)), QStringLiteral("reception"), 99999,
                      language, {})
                      .value_or(QString());

    // The selected row is drawn in bold: its texts are the widest.
    QFont bold = table->font();
    bold.setBold(true);
    const QFontMetrics cells(bold);
    QHeaderView *header = table->horizontalHeader();
    const QFontMetrics titles(header->font());
    QStyle *style = table->style();
    // Qt's item delegate keeps the focus frame margin plus one pixel on both sides of a text; 12
    // pixels of slack come on top. A margin of 2 gives 2 * 3 + 12 = 18.
    const int cellPadding = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 12;
    const int titlePadding = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 12;
    QList<int> widths;
    for (int column = 0; column < 4 && column < header->count(); ++column) {
        const QString title =
            table->model() ? table->model()->headerData(column, Qt::Horizontal).toString() : QString();
        int width = titles.horizontalAdvance(title) + titlePadding;
        for (const QString &sample : std::as_const(typical[column]))
            width = std::max(width, cells.horizontalAdvance(sample) + cellPadding);
        widths << width;
        // The last column takes what is left of the list's width.
        if (column < 3)
            header->resizeSection(column, width);
    }
    // With fewer than four header sections the sums below would read past the list, so the widths
    // measured earlier stay in force.
    if (widths.size() < 4)
        return;
    // The scroll bar counts even while it is hidden, so the widths hold when the list grows long
    // enough to scroll.
    const int chrome =
        2 * table->frameWidth() + style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    const QString createdTitle = table->model()->headerData(3, Qt::Horizontal).toString();
    const int minimumWidth =
        widths[0] + widths[1] + widths[2] + titles.horizontalAdvance(createdTitle) + titlePadding + chrome;
    const int typicalWidth = widths[0] + widths[1] + widths[2] + widths[3] + chrome;
    table->setMinimumWidth(minimumWidth);
    // Without a change there is no signal, which spares the screen another fitting. The fields
    // start at 0, so the first complete measurement is announced.
    if (minimumWidth == m_minimumWidth && typicalWidth == m_typicalWidth)
        return;
    // Stored before the signal goes out, because its receiver reads typicalWidth() from this
    // object.
    m_minimumWidth = minimumWidth;
    m_typicalWidth = typicalWidth;
    emit widthsChanged();
}

void DictationTableViewController::refreshInterface()
{
    KRTableViewControllerOf<DictationTableViewController_DataObject>::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    if (queries)
        setViewQuery(queries->typedSummarizedDictationData());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void DictationTableViewController::resetPanel()
{
    KRTableViewControllerOf<DictationTableViewController_DataObject>::resetPanel();
    refreshInterface();
}

void DictationTableViewController::loadSortButton()
{
    // Record numbers sort by rowID and not by the prefixed text the column shows: as text, 10
    // would come before 9.
    ShortcutListSupport::fillSortButton(this, m_controls.sortButton,
                                        {{"stateLabel", "pendingStatusString", true},
                                         {"staffLabel", "pendingStaffString", true},
                                         {"rowIDLabel", "rowID", false}});
}

QList<Predicate> DictationTableViewController::predicateTemplates() const
{
    // Built on the first call and shared by later ones. VALUE is left open in each template for
    // the text to be matched.
    static const QList<Predicate> templates = [] {
        QList<Predicate> list;
        for (const char *keyPath :
             {"self.prefixedRowIDString", "self.pendingStatusString", "self.pendingStaffString"})
            list.append(Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(keyPath)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive));
        return list;
    }();
    return templates;
}

void DictationTableViewController::setSelectedDictationType(quint64 type)
{
    // Stored first, since updateDictationPredicate reads the field and not the argument.
    m_selectedDictationType = type;
    if (m_allButton && m_mineButton) {
        // In an exclusive group Qt ignores unchecking the checked button. Going from All to Mine,
        // this line therefore does nothing and the next one checks Mine, which unchecks All.
        m_allButton->setChecked(type != MyDictations);
        m_mineButton->setChecked(type == MyDictations);
    }
    updateDictationPredicate();
}

// For Mine and a staff record with row ID 7 the predicate keeps rows whose pendingStaffID equals
// 7. For All, or without a staff record or its row ID, an empty predicate takes the place of the
// one set before.
void DictationTableViewController::updateDictationPredicate()
{
    // The list of mine waits for the logged-in user's staff record, as new
    // entries propose it (ChartHost).
    const std::optional<CorvanStaff> staff =
        m_selectedDictationType == MyDictations ? ChartHost::shared().currentUserStaff() : std::nullopt;
    const std::optional<qint64> staffRowID =
        staff && staff->rowID ? std::optional<qint64>(*staff->rowID) : std::nullopt;
    setAuxiliaryPredicate(staffRowID
                              ? Predicate::comparison(QStringLiteral("self.dictation.pendingStaffID"),
                                                      Predicate::EqualTo, QVariant(qint32(*staffRowID)))
                              : Predicate());
}

std::optional<CorvanDictation> DictationTableViewController::selectedDictation() const
{
    const std::shared_ptr<KRDataObject> selected = selectedDataObject();
    return selected ? cast(selected)->dictation() : std::nullopt;
}

void DictationTableViewController::deleteSelectedDictation()
{
    // This is a copy taken before the alert runs, so the dictation that was selected at the start
    // is the one deleted, even if the list changes while the alert is open.
    const std::optional<CorvanDictation> dictation = selectedDictation();
    if (!dictation)
        return;
    const auto text = [this](const char *key) { return ShortcutListSupport::text(this, key); };
    AlertPresenter::Alert alert;
    alert.messageText = text("deleteRowTitle");
    alert.informativeText = text("deleteRowConfirmation");
    alert.buttonTitles = {text("cancel"), text("ok")};
    // Cancel is the first title, so the first button means no deletion. Reordering buttonTitles
    // without this test would turn the answers round.
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return;
    // Only the dictation row goes; the list follows through its query.
    if (CorvanQueries *queries = queriesInstance())
        queries->deleteRowForDictation(*dictation);
}
