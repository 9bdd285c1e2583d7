/*
 * Turns the phone, address, e-mail and website queries of one contact into display lines and
 * stacks a row view for each line. setCurrentContact copies the contact, replaces the four queries
 * and starts them; a delivery passes through queryDidUpdate to renderOwnQueries, which renders
 * from the results of all four, and setItems then swaps the rows. After setCurrentContact the four
 * query pointers are either all set or all null. A new font or language renders the held results
 * again, whereas a new fixed row count sets up the queries anew.
 */
#include "contacts/ContactDetailTableViewController.h"

#include "interchange/KRContactManager.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "records/CorvanAddress.h"
#include "records/CorvanContact.h"
#include "records/CorvanEmail.h"
#include "records/CorvanPhone.h"
#include "records/CorvanWebsite.h"
#include "support/QDError.h"
#include "uistrings/KRDataToString.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

ContactDetailTableViewController::ContactDetailTableViewController(QObject *parent)
    : MobileViewController(parent)
    , m_textFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{ }

ContactDetailTableViewController::~ContactDetailTableViewController()
{
    clearQueries();
}

void ContactDetailTableViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("ContactDetailTableView"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new QWidget(view);
    m_tableView->setObjectName(QStringLiteral("ContactDetailTable"));
    auto *rows = new QVBoxLayout(m_tableView);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(IntercellSpacing);
    // The stretch stays the last layout item: setItems inserts rows by index in front of it, which
    // keeps them packed at the top.
    rows->addStretch(1);
    layout->addWidget(m_tableView);
}

QFont ContactDetailTableViewController::smallTextFont() const
{
    // The small size stands to the regular one as 11 points to 13.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // pointSizeF is -1 for a font sized in pixels, hence the second branch. 13 points become 11;
    // 16 pixels become 176 / 13, cut to 13, and qMax keeps a tiny font at one pixel or more.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    else
        font.setPixelSize(qMax(1, font.pixelSize() * 11 / 13));
    return font;
}

void ContactDetailTableViewController::setTextFont(const QFont &font)
{
    m_textFont = font;
    // The font is part of the linked texts and of the row height, so the lines are built again,
    // not just repainted.
    renderOwnQueries();
}

int ContactDetailTableViewController::rowHeight() const
{
    return QFontMetrics(m_textFont).height() + 4;
}

// Lets go of this controller's references only. A delivery that still arrives from a dropped query
// matches none of the members, and queryDidUpdate ignores it.
void ContactDetailTableViewController::clearQueries()
{
    m_phoneQuery.reset();
    m_addressQuery.reset();
    m_emailQuery.reset();
    m_websiteQuery.reset();
}

// With synchronously set, the queries are also run here, so the new contact's lines can be in
// place before currentContactChanged. Otherwise the rows already shown stay until a query
// delivers. A contact without queries gets its blank or empty table at once in either case.
void ContactDetailTableViewController::setCurrentContact(const CorvanContact *contact, bool synchronously)
{
    // The contact is copied first: the caller may be handing over our own.
    std::unique_ptr<CorvanContact> copy = contact ? contact->copy() : nullptr;
    m_currentContact = std::move(copy);
    clearQueries();

    // The contact service builds the detail queries of the contact's kind
    // (none for no contact, one not stored, or no connection).
    const CorvanContact *shown = m_currentContact.get();
    if (queriesInstance() && KRContactManager::contactTypeForContact(shown) != 0) {
        m_phoneQuery = KRContactManager::contactPhoneViewDataQueryWithContact(shown);
        m_addressQuery = KRContactManager::contactAddressViewDataQueryWithContact(shown);
        m_emailQuery = KRContactManager::contactEmailViewDataQueryWithContact(shown);
        m_websiteQuery = KRContactManager::contactWebsiteViewDataQueryWithContact(shown);
    }
    // One missing query drops the other three, which lets the code below test m_phoneQuery alone
    // and use all four without further checks.
    if (!m_phoneQuery || !m_addressQuery || !m_emailQuery || !m_websiteQuery)
        clearQueries();

    if (!m_phoneQuery) {
        setCanShowMoreRows(false);
        QList<DataObject> empty;
        // Blank lines hold the table at its fixed size: a fixed number of 3 gives three empty
        // rows, 0 gives none.
        for (quint64 row = 0; row < m_fixedNumberOfRows; ++row)
            empty.append(DataObject {QString()});
        setItems(empty);
    } else {
        if (synchronously) {
            QDError phoneError, addressError, emailError, websiteError;
            const auto phones = m_phoneQuery->executeWithDefaultSessionUsingError(&phoneError);
            const auto addresses = m_addressQuery->executeWithDefaultSessionUsingError(&addressError);
            const auto emails = m_emailQuery->executeWithDefaultSessionUsingError(&emailError);
            const auto websites = m_websiteQuery->executeWithDefaultSessionUsingError(&websiteError);
            // Rendered only when all four succeeded, so a failed query does not pass for a contact
            // without such details. After a failure the listeners below still bring the lines.
            if (phoneError.isNull() && addressError.isNull() && emailError.isNull() && websiteError.isNull())
                queriesDidUpdate(phones, addresses, emails, websites);
        }
        for (const std::shared_ptr<QDQuery> &query :
             {m_phoneQuery, m_addressQuery, m_emailQuery, m_websiteQuery}) {
            // Listening begins before the start, so that the first delivery is not missed.
            query->addListener(this, &ContactDetailTableViewController::queryDidUpdate);
            query->start();
        }
    }
    emit currentContactChanged();
}

void ContactDetailTableViewController::setFixedNumberOfRows(quint64 rows)
{
    m_fixedNumberOfRows = rows;
    emit fixedNumberOfRowsChanged(rows);
    // The row count is applied while lines are built, and the blank rows of a contact without
    // queries are made in setCurrentContact, so everything is set up again. currentContactChanged
    // is emitted too, although the contact is the same.
    setCurrentContact(m_currentContact.get());
}

namespace {

// The detail record of a row of any owner kind's detail query.
std::unique_ptr<CorvanPhone> detailOf(const QDResult &row, const CorvanPhone *)
{
    return KRContactManager::corvanPhoneFromContactPhoneViewDataWithContactFetchResult(&row);
}
std::unique_ptr<CorvanAddress> detailOf(const QDResult &row, const CorvanAddress *)
{
    return KRContactManager::corvanAddressFromContactAddressViewDataWithContactFetchResult(&row);
}
std::unique_ptr<CorvanEmail> detailOf(const QDResult &row, const CorvanEmail *)
{
    return KRContactManager::corvanEmailFromContactEmailViewDataWithContactFetchResult(&row);
}
std::unique_ptr<CorvanWebsite> detailOf(const QDResult &row, const CorvanWebsite *)
{
    return KRContactManager::corvanWebsiteFromContactWebsiteViewDataWithContactFetchResult(&row);
}

// Missing results give an empty list, and null rows or rows that yield no record are skipped.
// Types 4, none, 2 come out as none, 2, 4.
template<class Detail>
std::vector<std::unique_ptr<Detail>> sortedDetails(const std::optional<QDResultList> &results)
{
    std::vector<std::unique_ptr<Detail>> details;
    if (!results)
        return details;
    for (const std::shared_ptr<QDResult> &row : *results)
        if (row)
            if (std::unique_ptr<Detail> detail = detailOf(*row, static_cast<const Detail *>(nullptr)))
                details.push_back(std::move(detail));
    // By type code, a detail without a type first; equal types keep the
    // query's order.
    std::stable_sort(
        details.begin(), details.end(),
        [](const std::unique_ptr<Detail> &a, const std::unique_ptr<Detail> &b) { return a->type < b->type; });
    return details;
}

// The pointers own nothing and hold only while the vector lives and is not changed;
// queriesDidUpdate keeps its vectors until the lines are built.
template<class Detail> QList<const Detail *> pointers(const std::vector<std::unique_ptr<Detail>> &details)
{
    QList<const Detail *> list;
    for (const std::unique_ptr<Detail> &detail : details)
        list.append(detail.get());
    return list;
}

} // namespace

// Phones, e-mail addresses and websites are each joined into one line, while every address gets
// its own; a formatter that answers none adds no line. Two phones, one e-mail address and three
// addresses thus make up to 1 + 1 + 3 = 5 lines. Addresses come last, so a fixed row count cuts
// them first.
void ContactDetailTableViewController::queriesDidUpdate(const std::optional<QDResultList> &phoneResults,
                                                        const std::optional<QDResultList> &addressResults,
                                                        const std::optional<QDResultList> &emailResults,
                                                        const std::optional<QDResultList> &websiteResults)
{
    const auto phones = sortedDetails<CorvanPhone>(phoneResults);
    const auto addresses = sortedDetails<CorvanAddress>(addressResults);
    const auto emails = sortedDetails<CorvanEmail>(emailResults);
    const auto websites = sortedDetails<CorvanWebsite>(websiteResults);
    const QString &language = currentLanguageCode();

    QList<DataObject> lines;
    if (const auto line = KRDataToString::fullLinearStringForCorvanPhones(pointers(phones), language,
                                                                          m_automaticallyFormatPhoneNumbers))
        lines.append(DataObject {*line});
    if (const auto line =
            KRDataToString::fullLinearAttributedStringForCorvanEmails(pointers(emails), m_textFont, language))
        lines.append(DataObject {*line});
    if (const auto line = KRDataToString::fullLinearAttributedStringForCorvanWebsites(pointers(websites),
                                                                                      m_textFont, language))
        lines.append(DataObject {*line});
    for (const std::unique_ptr<CorvanAddress> &address : addresses)
        if (const auto line = KRDataToString::prefixedLinearStringForCorvanAddress(*address, language))
            lines.append(DataObject {*line});

    // The flag drops first and rises again only on overflow, so a rendering that stays over the
    // limit signals false and then true.
    setCanShowMoreRows(false);
    // 0 means no limit. With 3, one line is padded to three, three lines stay as they are, and
    // five are cut to the first three with canShowMoreRows set.
    if (m_fixedNumberOfRows > 0) {
        while (quint64(lines.size()) < m_fixedNumberOfRows)
            lines.append(DataObject {QString()});
        if (quint64(lines.size()) > m_fixedNumberOfRows) {
            setCanShowMoreRows(true);
            lines.resize(qsizetype(m_fixedNumberOfRows));
        }
    }
    setItems(lines);
}

// A missing query, or one without results, counts as having no details, so the lines fill up as
// the four queries deliver one after another.
void ContactDetailTableViewController::renderOwnQueries()
{
    const auto resultsOf = [](const std::shared_ptr<QDQuery> &query) {
        return query ? query->results() : std::nullopt;
    };
    queriesDidUpdate(resultsOf(m_phoneQuery), resultsOf(m_addressQuery), resultsOf(m_emailQuery),
                     resultsOf(m_websiteQuery));
}

void ContactDetailTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // Queries of an earlier contact may still report; only the four held now may cause a
    // rendering.
    if (!query
        || (query != m_phoneQuery && query != m_addressQuery && query != m_emailQuery
            && query != m_websiteQuery))
        return;
    renderOwnQueries();
}

void ContactDetailTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class goes first, because the rendering reads currentLanguageCode() again.
    MobileViewController::setCurrentLanguageCode(languageCode);
    renderOwnQueries();
}

void ContactDetailTableViewController::resetActiveQueries()
{
    MobileViewController::resetActiveQueries();
    // Builds and starts new queries for the contact already held; the copy made in
    // setCurrentContact allows passing our own pointer.
    setCurrentContact(m_currentContact.get());
}

void ContactDetailTableViewController::abortActiveQueries()
{
    MobileViewController::abortActiveQueries();
    // The contact goes along with its queries, so a later resetActiveQueries has none to show
    // until one is set again.
    setCurrentContact(nullptr);
}

void ContactDetailTableViewController::setCanShowMoreRows(bool canShowMoreRows)
{
    if (m_canShowMoreRows == canShowMoreRows)
        return;
    m_canShowMoreRows = canShowMoreRows;
    emit canShowMoreRowsChanged(canShowMoreRows);
}

void ContactDetailTableViewController::setItems(QList<DataObject> items)
{
    m_items = std::move(items);
    // Before loadView there is no table; the items, their signal and the best height are still
    // brought up to date.
    if (m_tableView) {
        auto *layout = static_cast<QVBoxLayout *>(m_tableView->layout());
        // Every rendering builds new rows.
        for (ContactDetailTableRowView *row : std::as_const(m_rowViews))
            delete row;
        m_rowViews.clear();
        // The index belonged to a deleted row. m_rowViews is already empty when the signal goes
        // out, so a listener does not meet the old rows.
        if (m_selectedRow != -1) {
            m_selectedRow = -1;
            emit selectedRowChanged(-1);
        }
        for (qsizetype index = 0; index < m_items.size(); ++index) {
            auto *row = new ContactDetailTableRowView(m_tableView);
            row->setObjectName(QStringLiteral("ContactDetailTableRowView%1").arg(index));
            row->setFixedHeight(rowHeight());
            row->setLine(m_items.at(index), m_textFont);
            // Capturing the row is sound because the connection ends when the row, its sender, is
            // deleted.
            connect(row, &ContactDetailTableRowView::mouseInsideChanged, this,
                    [this, row](bool inside) { selectRow(row, inside); });
            layout->insertWidget(int(index), row);
            // Rows made while the table is on screen show at once.
            row->show();
            m_rowViews.append(row);
        }
    }
    emit itemsChanged();
    updateBestHeight();
}

void ContactDetailTableViewController::selectRow(ContactDetailTableRowView *row, bool inside)
{
    // The index is looked up on each signal, and a row no longer in the list is ignored.
    const int index = int(m_rowViews.indexOf(row));
    if (index < 0)
        return;
    if (inside) {
        // Entering replaces the selection.
        if (m_selectedRow != index) {
            m_selectedRow = index;
            emit selectedRowChanged(index);
        }
    } else if (m_selectedRow == index) {
        m_selectedRow = -1;
        emit selectedRowChanged(-1);
    }
}

void ContactDetailTableViewController::updateBestHeight()
{
    // Rows are stacked rowHeight apart with the intercell spacing between
    // them; the spacing counts once more below the last row.
    const qsizetype rows = m_items.size();
    // With rows of 20 and a spacing of 2, three rows need 3 * 22 = 66. The count comes from
    // m_items, not from the row views, so it also holds without a table.
    const double height = rows == 0 ? 0.0 : double(rows * (rowHeight() + IntercellSpacing));
    if (height == m_bestHeight)
        return;
    m_bestHeight = height;
    emit bestHeightChanged(height);
}
