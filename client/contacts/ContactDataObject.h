#pragma once

#include "database/QDResult.h"
#include "records/CorvanContact.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanSupplier.h"
#include "ui/MobileObject.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QUrl>

#include <memory>
#include <optional>

class MetablobDataObject;
class QDQuery;

// The view model of one contact of any of the five kinds (person, location,
// insurance company, supplier, referrer). A screen hands it the record it
// wants to show (setCurrentContact); the view model then keeps live queries
// of the contact's own row, its phone, address, e-mail and website rows and,
// for a person, the staff row of the same row ID and the chart counts of
// that patient, and derives from their results what every contact screen
// shows. Every derived value is a property whose signal fires when one of
// its inputs changes, and contactDataObjectDidUpdate is sent after every
// delivery, so screens can simply redraw.
//
// It reads only: contact writes go through KRContactManager.
//
// Contact kind numbers (contactType): 1 person, 2 location, 3 insurance
// company, 4 supplier, 5 referrer; 0 while nothing has been fetched.
//
// The calling order a screen keeps: create<ContactDataObject>(); set the two
// image flags if wanted; pause it (setQueryFetchesPaused(true)) while the
// screen is hidden; then setCurrentContact (synchronously when the record
// must be there before the screen draws).
class ContactDataObject : public MobileObject
{
    Q_OBJECT
    Q_PROPERTY(bool automaticallyGenerateBlobImages READ automaticallyGenerateBlobImages WRITE
                   setAutomaticallyGenerateBlobImages)
    Q_PROPERTY(bool needsBestImageWithShadow READ needsBestImageWithShadow WRITE setNeedsBestImageWithShadow)
    Q_PROPERTY(bool queryFetchesPaused READ queryFetchesPaused WRITE setQueryFetchesPaused NOTIFY
                   queryFetchesPausedChanged)
    Q_PROPERTY(bool hasPendingContactInfoFetches READ hasPendingContactInfoFetches NOTIFY
                   hasPendingContactInfoFetchesChanged)
    Q_PROPERTY(quint32 contactType READ contactType NOTIFY fetchedContactChanged)
    Q_PROPERTY(QImage flagTypeImage READ flagTypeImage NOTIFY fetchedContactChanged)
    Q_PROPERTY(QImage genderImage READ genderImage NOTIFY fetchedContactChanged)
    Q_PROPERTY(bool hasChartData READ hasChartData NOTIFY chartDataChanged)
    Q_PROPERTY(QColor hasChartDataColor READ hasChartDataColor NOTIFY chartDataChanged)
    Q_PROPERTY(bool contactHasEmailAddresses READ contactHasEmailAddresses NOTIFY emailResultsChanged)
    Q_PROPERTY(bool contactHasSMSNumbers READ contactHasSMSNumbers NOTIFY phoneResultsChanged)
    Q_PROPERTY(
        quint64 birthdayDayRange READ birthdayDayRange WRITE setBirthdayDayRange NOTIFY birthdayChanged)
    Q_PROPERTY(bool fetchedBirthdayIsNear READ fetchedBirthdayIsNear NOTIFY birthdayChanged)
    Q_PROPERTY(QUrl bestContactDataBlobImageFile READ bestContactDataBlobImageFile NOTIFY pictureChanged)
    Q_PROPERTY(QUrl bestCachedImageFile READ bestCachedImageFile NOTIFY pictureChanged)
    Q_PROPERTY(QImage contactFileDataImage READ contactFileDataImage NOTIFY pictureChanged)
    Q_PROPERTY(QImage contactInfoImage READ contactInfoImage NOTIFY contactImagesChanged)
    Q_PROPERTY(QImage contactInfoImageWithShadow READ contactInfoImageWithShadow NOTIFY contactImagesChanged)

public:
    explicit ContactDataObject(QObject *parent = nullptr);
    ~ContactDataObject() override;

    // Passed on to every media item view model this object creates (both
    // true initially).
    bool automaticallyGenerateBlobImages() const { return m_automaticallyGenerateBlobImages; }
    void setAutomaticallyGenerateBlobImages(bool value) { m_automaticallyGenerateBlobImages = value; }
    bool needsBestImageWithShadow() const { return m_needsBestImageWithShadow; }
    void setNeedsBestImageWithShadow(bool value) { m_needsBestImageWithShadow = value; }

    // True stops every query of this object (results stay as last
    // delivered); false starts them all again and sends
    // contactDataObjectDidUpdate.
    bool queryFetchesPaused() const { return m_queryFetchesPaused; }
    void setQueryFetchesPaused(bool paused);

    // The contact asked for, as handed in (it may be stale). Setting builds
    // new queries; the fetched record of the previous contact stays until
    // the new one arrives, unless synchronously is true: then the row is
    // read at once on the main session before the call returns (a failed
    // read leaves things as they were; the live run delivers later). None,
    // a record without row ID or of no contact kind clears the fetched
    // record and the picture at once.
    const CorvanContact *currentContact() const { return m_currentContact.get(); }
    void setCurrentContact(const CorvanContact *contact, bool synchronously = false);
    // currentContact when it is a person.
    const CorvanPerson *currentPerson() const;

    // The contact's row as last delivered by the contact query, and typed.
    const CorvanContact *fetchedContact() const { return m_fetchedContact.get(); }
    const CorvanPerson *fetchedPerson() const { return as<CorvanPerson>(); }
    const CorvanLocation *fetchedLocation() const { return as<CorvanLocation>(); }
    const CorvanInsuranceCompany *fetchedInsuranceCompany() const { return as<CorvanInsuranceCompany>(); }
    const CorvanReferrer *fetchedReferrer() const { return as<CorvanReferrer>(); }
    const CorvanSupplier *fetchedSupplier() const { return as<CorvanSupplier>(); }
    std::optional<QDate> fetchedDateOfBirth() const;

    // The view model of the contact's picture (the media item named by the
    // fetched record's imageMetablobID); null without a picture. Kept while
    // the fetched record names the same media item.
    MetablobDataObject *imageMetablobDataObject() const { return m_imageMetablobDataObject.get(); }

    // The queries; null while there is no contact (the staff and chart
    // count queries also for any contact but a stored person).
    const std::shared_ptr<QDQuery> &contactQuery() const { return m_contactQuery; }
    const std::shared_ptr<QDQuery> &staffQuery() const { return m_staffQuery; }
    const std::shared_ptr<QDQuery> &personHasDataQuery() const { return m_personHasDataQuery; }
    const std::shared_ptr<QDQuery> &contactPhoneQuery() const { return m_contactPhoneQuery; }
    const std::shared_ptr<QDQuery> &contactAddressQuery() const { return m_contactAddressQuery; }
    const std::shared_ptr<QDQuery> &contactEmailQuery() const { return m_contactEmailQuery; }
    const std::shared_ptr<QDQuery> &contactWebsiteQuery() const { return m_contactWebsiteQuery; }

    // True while a stored contact's row or one of its detail queries is
    // still on its way, nothing has been fetched yet, or the picture is
    // downloading. False without a stored contact.
    bool hasPendingContactInfoFetches() const;
    // The kind of the fetched record (0 before the first delivery).
    quint32 contactType() const;
    // The flag of the fetched record (a grey flag without a flag type) and
    // its gender image.
    QImage flagTypeImage() const;
    QImage genderImage() const;
    // Whether the patient's chart holds anything (events, quotes, media,
    // transactions, claims); true for any other contact and while the count
    // has not arrived, false only for a loaded count of 0.
    bool hasChartData() const;
    // The staff colour for a staff member, the inactive-chart colour for a
    // person without chart data, else invalid (the label keeps its colour).
    QColor hasChartDataColor() const;
    // At least one e-mail row.
    bool contactHasEmailAddresses() const;
    // A phone row of type 3 (iPhone) or 4 (mobile); custom names never count.
    bool contactHasSMSNumbers() const;
    // The result rows of the detail queries, one per detail row (empty before
    // the first delivery); KRContactManager extracts the detail records.
    QDResultList contactPhoneQueryResults() const;
    QDResultList contactAddressQueryResults() const;
    QDResultList contactEmailQueryResults() const;
    QDResultList contactWebsiteQueryResults() const;

    // The days before or after a birthday that count as near (the office's
    // setting; 10 until the screen says otherwise).
    quint64 birthdayDayRange() const { return m_birthdayDayRange; }
    void setBirthdayDayRange(quint64 days);
    // Whether the fetched record's birthday is near now
    // (isBirthdayWithinDays with birthdayDayRange).
    bool fetchedBirthdayIsNear() const;
    // The birthday window: the whole days (cut toward zero) from now to the
    // start of the nearest anniversary of the date of birth, in the year
    // before, this year or the next, are at most the range. With a range of
    // 10 a birthday on 20 June is near from 9 June through 30 June; with 0,
    // on 19 and 20 June. 29 February falls on 1 March in a common year.
    static bool isBirthdayWithinDays(const QDate &dateOfBirth, quint64 range, const QDateTime &now);

    // The picture: the cached file of the edited data, else of the file data
    // (never a thumbnail); the best cached file of the media item; the image
    // of its file data blob.
    QUrl bestContactDataBlobImageFile() const;
    QUrl bestCachedImageFile() const;
    QImage contactFileDataImage() const;
    // The birthday picture when the birthday is near, else the cached
    // picture when it can be opened, else the default picture of the
    // contact's kind; the second with a shadowed border.
    QImage contactInfoImage() const;
    QImage contactInfoImageWithShadow() const;

    // The connection hooks: a new data layer of the same server rebuilds
    // every query on it; another server's drops the picture and the contact.
    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);

signals:
    // After every delivery of a query or the picture, a language change and
    // an unpause: whatever the screen shows may have changed.
    void contactDataObjectDidUpdate(ContactDataObject *dataObject);

    void currentContactChanged();
    void fetchedContactChanged();
    void imageMetablobDataObjectChanged();
    void queryFetchesPausedChanged();
    void hasPendingContactInfoFetchesChanged();
    void chartDataChanged();
    void phoneResultsChanged();
    void addressResultsChanged();
    void emailResultsChanged();
    void websiteResultsChanged();
    void birthdayChanged();
    void pictureChanged();
    void contactImagesChanged();

private:
    // The fetched contact as one of the five kinds; null when it is another (or none).
    template<class Kind> const Kind *as() const { return dynamic_cast<const Kind *>(m_fetchedContact.get()); }
    void contactQueryDidUpdateWithResults(const QDResultList &results);
    void setFetchedContact(std::unique_ptr<CorvanContact> contact);
    void setImageMetablobDataObject(std::shared_ptr<MetablobDataObject> dataObject);
    // Follows the media item named by the fetched record (a new view model
    // only when it names another one).
    void followPictureOfFetchedContact();
    bool pictureIsDownloading() const;
    void watchQuery(const std::shared_ptr<QDQuery> &query, void (ContactDataObject::*resultsSignal)());
    QDResultList resultsOf(const std::shared_ptr<QDQuery> &query) const;

    bool m_automaticallyGenerateBlobImages = true;
    bool m_needsBestImageWithShadow = true;
    bool m_queryFetchesPaused = false;
    quint64 m_birthdayDayRange = 10;
    std::unique_ptr<CorvanContact> m_currentContact;
    std::unique_ptr<CorvanContact> m_fetchedContact;
    std::shared_ptr<MetablobDataObject> m_imageMetablobDataObject;
    std::shared_ptr<QDQuery> m_contactQuery;
    std::shared_ptr<QDQuery> m_staffQuery;
    std::shared_ptr<QDQuery> m_personHasDataQuery;
    std::shared_ptr<QDQuery> m_contactPhoneQuery;
    std::shared_ptr<QDQuery> m_contactAddressQuery;
    std::shared_ptr<QDQuery> m_contactEmailQuery;
    std::shared_ptr<QDQuery> m_contactWebsiteQuery;
    QList<QMetaObject::Connection> m_queryConnections;
};
