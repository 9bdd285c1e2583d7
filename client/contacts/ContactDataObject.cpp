/*
 * Keeps live queries for one contact and turns their deliveries into the values a contact screen
 * draws. setCurrentContact copies the wanted record, replaces the queries and lets
 * setQueryFetchesPaused start them. Deliveries of the contact query go through
 * contactQueryDidUpdateWithResults to setFetchedContact, which also updates the picture; the other
 * queries hold their own rows, which the getters read through resultsOf on demand. The constructor
 * chains the change signals, so that a new record also reports birthday, images and pending state.
 * While paused, queryDidUpdate ignores deliveries, and unpausing takes up what the contact query
 * holds.
 */
#include "contacts/ContactDataObject.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "interchange/ContactKinds.h"
#include "interchange/KRContactManager.h"
#include "results/CorvanPersonChartInfoCountResult.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/KRDataToImage.h"

#include <QDebug>

#include <cstdlib>

// The signals run in chains: fetchedContactChanged raises birthdayChanged, which raises
// contactImagesChanged, and imageMetablobDataObjectChanged raises pictureChanged. A new derived
// value needs a connection from each input it reads, or screens bound to it keep the old value.
ContactDataObject::ContactDataObject(QObject *parent)
    : MobileObject(parent)
{
    // Derived values follow their inputs.
    connect(this, &ContactDataObject::currentContactChanged, this,
            &ContactDataObject::hasPendingContactInfoFetchesChanged);
    connect(this, &ContactDataObject::fetchedContactChanged, this,
            &ContactDataObject::hasPendingContactInfoFetchesChanged);
    connect(this, &ContactDataObject::fetchedContactChanged, this, &ContactDataObject::birthdayChanged);
    connect(this, &ContactDataObject::fetchedContactChanged, this, &ContactDataObject::contactImagesChanged);
    connect(this, &ContactDataObject::imageMetablobDataObjectChanged, this,
            &ContactDataObject::pictureChanged);
    connect(this, &ContactDataObject::pictureChanged, this, &ContactDataObject::contactImagesChanged);
    connect(this, &ContactDataObject::pictureChanged, this,
            &ContactDataObject::hasPendingContactInfoFetchesChanged);
    connect(this, &ContactDataObject::birthdayChanged, this, &ContactDataObject::contactImagesChanged);
}

// Dropping the picture still emits imageMetablobDataObjectChanged and, through it, pictureChanged,
// so connected handlers can run during destruction.
ContactDataObject::~ContactDataObject()
{
    // The media item's view model goes first: it may still report to us.
    setImageMetablobDataObject(nullptr);
    for (const QMetaObject::Connection &connection : std::as_const(m_queryConnections))
        disconnect(connection);
}

void ContactDataObject::resetActiveQueries()
{
    MobileObject::resetActiveQueries();
    // Rebuild every query on the new data layer.
    std::unique_ptr<CorvanContact> contact = m_currentContact ? m_currentContact->copy() : nullptr;
    setCurrentContact(contact.get());
}

void ContactDataObject::abortActiveQueries()
{
    MobileObject::abortActiveQueries();
    // The picture goes first; the clearing that setCurrentContact(nullptr) then does finds none
    // left and sends no second picture signal.
    setImageMetablobDataObject(nullptr);
    setCurrentContact(nullptr);
}

void ContactDataObject::setCurrentLanguageCode(const QString &languageCode)
{
    MobileObject::setCurrentLanguageCode(languageCode);
    emit contactDataObjectDidUpdate(this);
}

void ContactDataObject::setCurrentContact(const CorvanContact *contact, bool synchronously)
{
    m_currentContact = contact ? contact->copy() : nullptr;
    // Sent while the previous queries are still in place, so a handler that reads results here
    // still gets the previous contact's rows.
    emit currentContactChanged();

    for (const QMetaObject::Connection &connection : std::as_const(m_queryConnections))
        disconnect(connection);
    m_queryConnections.clear();
    // Queries are replaced, never reused: a query of the previous contact may
    // still deliver, and it must no longer reach us.
    const auto stopOld = [](std::shared_ptr<QDQuery> &query) {
        if (query)
            query->stop();
        query.reset();
    };
    stopOld(m_contactQuery);
    stopOld(m_staffQuery);
    stopOld(m_personHasDataQuery);
    stopOld(m_contactPhoneQuery);
    stopOld(m_contactAddressQuery);
    stopOld(m_contactEmailQuery);
    stopOld(m_contactWebsiteQuery);

    // No contact builds no query (and leaves the contact service's log
    // quiet).
    const CorvanContact *current = m_currentContact.get();
    if (current)
        m_contactQuery = KRContactManager::contactWithRowIDQueryForContact(current);
    // The direct read runs before the listeners are attached and bypasses queryDidUpdate, so it
    // fills the fetched record even while paused. A successful read without rows clears the
    // record.
    if (m_contactQuery && synchronously) {
        QDError error;
        const std::optional<QDResultList> results =
            m_contactQuery->executeWithDefaultSessionUsingError(&error);
        if (results && error.isNull())
            contactQueryDidUpdateWithResults(*results);
    }
    if (m_contactQuery) {
        m_contactQuery->addListener(this, &ContactDataObject::queryDidUpdate);
        m_queryConnections.append(connect(m_contactQuery.get(), &QDQuery::pendingChanged, this,
                                          &ContactDataObject::hasPendingContactInfoFetchesChanged));
    } else {
        // Without a contact query no delivery would replace the previous contact's record, so it
        // is cleared here.
        setFetchedContact(nullptr);
    }

    CorvanQueries *queries = queriesInstance();
    const CorvanPerson *person = currentPerson();
    // Both queries are keyed by the person's row ID, so a person without one gets neither, and
    // hasChartData then answers true.
    if (person && person->rowID && queries) {
        m_staffQuery = queries->staffWithRowID(*person->rowID, false);
        m_personHasDataQuery = queries->personChartInfoCountWithPatientID(*person->rowID);
        // Their deliveries are updates like any other: a name drawn before
        // the chart counts came in takes its colour from them then.
        for (const std::shared_ptr<QDQuery> *query : {&m_staffQuery, &m_personHasDataQuery}) {
            watchQuery(*query, &ContactDataObject::chartDataChanged);
            if (*query)
                m_queryConnections.append((*query)->addListener(this, &ContactDataObject::queryDidUpdate));
        }
    }
    emit chartDataChanged();

    if (current) {
        m_contactPhoneQuery = KRContactManager::contactPhoneViewDataQueryWithContact(current);
        m_contactAddressQuery = KRContactManager::contactAddressViewDataQueryWithContact(current);
        m_contactEmailQuery = KRContactManager::contactEmailViewDataQueryWithContact(current);
        m_contactWebsiteQuery = KRContactManager::contactWebsiteViewDataQueryWithContact(current);
    }
    const std::pair<std::shared_ptr<QDQuery> *, void (ContactDataObject::*)()> details[] = {
        {&m_contactPhoneQuery, &ContactDataObject::phoneResultsChanged},
        {&m_contactAddressQuery, &ContactDataObject::addressResultsChanged},
        {&m_contactEmailQuery, &ContactDataObject::emailResultsChanged},
        {&m_contactWebsiteQuery, &ContactDataObject::websiteResultsChanged},
    };
    for (const auto &[query, resultsSignal] : details) {
        if (!*query)
            continue;
        // The list's own signal first, then the object's notice.
        watchQuery(*query, resultsSignal);
        (*query)->addListener(this, &ContactDataObject::queryDidUpdate);
        m_queryConnections.append(connect(query->get(), &QDQuery::pendingChanged, this,
                                          &ContactDataObject::hasPendingContactInfoFetchesChanged));
    }
    // The signals go out for null queries too, so that views drop the previous contact's rows.
    for (const auto &[query, resultsSignal] : details)
        emit(this->*resultsSignal)();

    // Passing the present value starts or stops the new queries to match it.
    // queryFetchesPausedChanged stays silent, but contactDataObjectDidUpdate is sent unless
    // paused.
    setQueryFetchesPaused(m_queryFetchesPaused);
}

// Connects the signal straight to the query, without the pause check of queryDidUpdate; a null
// query is ignored. The connection is kept so that the next setCurrentContact or the destructor
// can cut it.
void ContactDataObject::watchQuery(const std::shared_ptr<QDQuery> &query,
                                   void (ContactDataObject::*resultsSignal)())
{
    if (query)
        m_queryConnections.append(query->addListener(this, resultsSignal));
}

const CorvanPerson *ContactDataObject::currentPerson() const
{
    return dynamic_cast<const CorvanPerson *>(m_currentContact.get());
}

void ContactDataObject::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // A query the server's change notices run while paused delivers
    // nothing here: unpausing takes up what it holds.
    if (!query || m_queryFetchesPaused)
        return;
    if (query == m_contactQuery && query->results())
        contactQueryDidUpdateWithResults(*query->results());
    emit contactDataObjectDidUpdate(this);
}

void ContactDataObject::setQueryFetchesPaused(bool paused)
{
    const bool changed = paused != m_queryFetchesPaused;
    // Set before the queries start: queryDidUpdate would drop a delivery arriving during start()
    // if the flag were still true.
    m_queryFetchesPaused = paused;
    const std::shared_ptr<QDQuery> *queries[] = {
        &m_contactQuery,        &m_staffQuery,        &m_personHasDataQuery, &m_contactPhoneQuery,
        &m_contactAddressQuery, &m_contactEmailQuery, &m_contactWebsiteQuery};
    for (const std::shared_ptr<QDQuery> *query : queries) {
        if (!*query)
            continue;
        if (paused)
            (*query)->stop();
        else
            (*query)->start();
    }
    if (changed)
        emit queryFetchesPausedChanged();
    if (paused)
        return;
    // Only the contact query has to be caught up, because its record is a stored copy, whereas the
    // other rows are read from their queries on each call.
    if (changed && m_contactQuery && m_contactQuery->results())
        contactQueryDidUpdateWithResults(*m_contactQuery->results());
    emit contactDataObjectDidUpdate(this);
}

void ContactDataObject::contactQueryDidUpdateWithResults(const QDResultList &results)
{
    setFetchedContact(results.isEmpty() ? nullptr
                                        : KRContactManager::corvanContactFromContactWithRowIDFetchResult(
                                            results.last().get()));
}

std::optional<QDate> ContactDataObject::fetchedDateOfBirth() const
{
    return m_fetchedContact ? m_fetchedContact->dateOfBirth : std::nullopt;
}

bool ContactDataObject::hasPendingContactInfoFetches() const
{
    if (!KRContactManager::rowIDForCorvanContact(m_currentContact.get()))
        return false;
    // The staff and chart count queries are left out: waiting for them does not count as pending.
    for (const std::shared_ptr<QDQuery> *query :
         {&m_contactQuery, &m_contactPhoneQuery, &m_contactAddressQuery, &m_contactEmailQuery,
          &m_contactWebsiteQuery}) {
        if (*query && (*query)->pending())
            return true;
    }
    if (!m_fetchedContact)
        return true;
    return m_fetchedContact->imageMetablobID && pictureIsDownloading();
}

quint32 ContactDataObject::contactType() const
{
    if (!m_fetchedContact)
        return 0;
    const quint32 type = ContactKinds::kindNumberOf(m_fetchedContact.get());
    if (!type)
        qWarning() << "CORVAN ERROR: Could not find the correct ContactType";
    return type;
}

QImage ContactDataObject::flagTypeImage() const
{
    return KRDataToImage::flagTypeImageForCorvanContact(m_fetchedContact.get(), true);
}

QImage ContactDataObject::genderImage() const
{
    return KRDataToImage::genderImageForCorvanContact(m_fetchedContact.get());
}

// Gives an empty list both without a query and before its first delivery, so callers cannot tell
// these cases from a delivery without rows.
QDResultList ContactDataObject::resultsOf(const std::shared_ptr<QDQuery> &query) const
{
    if (!query)
        return {};
    return query->results().value_or(QDResultList());
}

bool ContactDataObject::hasChartData() const
{
    const QDResultList results = resultsOf(m_personHasDataQuery);
    // No rows can mean that the count has not arrived or was never asked for, so the contact is
    // not marked as inactive.
    if (results.isEmpty())
        return true;
    const auto *counts = dynamic_cast<const CorvanPersonChartInfoCountResult *>(results.last().get());
    // A row of another type or without a total also counts as data; a total of 3 gives true, 0
    // gives false.
    return !counts || !counts->totalCount || *counts->totalCount != 0;
}

QColor ContactDataObject::hasChartDataColor() const
{
    // Staff comes first: a staff member with an empty chart still gets the staff colour.
    if (!resultsOf(m_staffQuery).isEmpty())
        return CorvanColors::corvanStaffLabelColor();
    if (!hasChartData())
        return CorvanColors::corvanInactiveChartLabelColor();
    return QColor();
}

bool ContactDataObject::contactHasEmailAddresses() const
{
    return !resultsOf(m_contactEmailQuery).isEmpty();
}

bool ContactDataObject::contactHasSMSNumbers() const
{
    for (const std::shared_ptr<QDResult> &row : resultsOf(m_contactPhoneQuery)) {
        const std::unique_ptr<CorvanPhone> phone =
            KRContactManager::corvanPhoneFromContactPhoneViewDataWithContactFetchResult(row.get());
        // A row without a type is passed over: with rows of no type, type 1 and type 4, the third
        // gives true.
        if (phone && phone->type && (*phone->type == 3 || *phone->type == 4))
            return true;
    }
    return false;
}

QDResultList ContactDataObject::contactPhoneQueryResults() const
{
    return resultsOf(m_contactPhoneQuery);
}

QDResultList ContactDataObject::contactAddressQueryResults() const
{
    return resultsOf(m_contactAddressQuery);
}

QDResultList ContactDataObject::contactEmailQueryResults() const
{
    return resultsOf(m_contactEmailQuery);
}

QDResultList ContactDataObject::contactWebsiteQueryResults() const
{
    return resultsOf(m_contactWebsiteQuery);
}

void ContactDataObject::setBirthdayDayRange(quint64 days)
{
    if (days == m_birthdayDayRange)
        return;
    m_birthdayDayRange = days;
    emit birthdayChanged();
}

bool ContactDataObject::fetchedBirthdayIsNear() const
{
    const std::optional<QDate> birth = fetchedDateOfBirth();
    return birth && isBirthdayWithinDays(*birth, m_birthdayDayRange, QDateTime::currentDateTime());
}

bool ContactDataObject::isBirthdayWithinDays(const QDate &dateOfBirth, quint64 range, const QDateTime &now)
{
    if (!dateOfBirth.isValid() || !now.isValid())
        return false;
    constexpr qint64 msecsPerDay = 86400 * 1000;
    // With a range of 10 and a birthday on 2 January, at noon on 28 December this year's
    // anniversary is about 360 days back, but next year's is 4.5 days ahead, which cuts to 4 and
    // is near. The day is added to the first of the month because QDate(y, 2, 29) is invalid in a
    // common year.
    const int year = now.date().year();
    // Around the new year the nearest anniversary lies in the year before or
    // after this one.
    for (int y = year - 1; y <= year + 1; ++y) {
        // 29 February falls on 1 March in a common year.
        const QDate anniversary = QDate(y, dateOfBirth.month(), 1).addDays(dateOfBirth.day() - 1);
        // Integer division cuts toward zero on both sides of the anniversary. For 20 June, 9 June
        // at 15:00 is 10 days and 9 hours before and gives 10, 30 June at 15:00 gives -10, and 1
        // July at 15:00 gives -11, which a range of 10 rejects.
        const qint64 wholeDays = now.msecsTo(anniversary.startOfDay()) / msecsPerDay;
        if (quint64(std::llabs(wholeDays)) <= range)
            return true;
    }
    return false;
}

void ContactDataObject::setFetchedContact(std::unique_ptr<CorvanContact> contact)
{
    // This destroys the previous record, so pointers from fetchedContact() and the typed getters
    // hold only until the next delivery. The picture lookup reads the new record and must follow;
    // fetchedContactChanged goes last, when the picture's view model matches the record.
    m_fetchedContact = std::move(contact);
    followPictureOfFetchedContact();
    emit fetchedContactChanged();
}
