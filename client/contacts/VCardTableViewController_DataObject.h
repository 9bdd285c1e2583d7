#pragma once

#include "contacts/VCardTableViewController_DataObjectDelegate.h"
#include "records/CorvanPerson.h"
#include "uilists/KRDataObject.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>

#include <memory>
#include <optional>

class KRQuicklookItem;
class QDQuery;
class QObject;
class VCardTableViewController_DataObject;

// One dropped card in the vCard import list: its data, the person read from
// it, the kind it is to be imported as, the live count of stored contacts
// whose names resemble it, and the outcome of its import. Not a database row
// (it has no row ID). Main thread.
class VCardTableViewController_DataObject : public KRDataObject
{
public:
    VCardTableViewController_DataObject();
    ~VCardTableViewController_DataObject() override;

    const QByteArray &cardData() const { return m_cardData; }
    // Reads the card (none: no card), clears the outcome and counts again.
    void setCardData(const QByteArray &cardData);
    // The same with a person already read from the card (the import panel
    // reads its cards off the main thread).
    void setCardData(const QByteArray &cardData, const std::optional<CorvanPerson> &contact);
    quint32 contactType() const { return m_contactType; }
    void setContactType(quint32 contactType);
    // The person read from the card, whatever kind it is imported as.
    const std::optional<CorvanPerson> &contact() const { return m_contact; }

    quint32 numberOfDuplicates() const { return m_numberOfDuplicates; }
    void setNumberOfDuplicates(quint32 count);
    const std::shared_ptr<QDQuery> &duplicatesCountQuery() const { return m_duplicatesCountQuery; }
    void updateDuplicatesQuery();

    bool processed() const { return m_processed; }
    bool importSucceeded() const { return m_importSucceeded; }
    VCardTableViewController_DataObjectDelegate *delegate() const { return m_delegate; }
    void setDelegate(VCardTableViewController_DataObjectDelegate *delegate) { m_delegate = delegate; }

    // A patient needs first and last name, a location or insurance company
    // its company name, a supplier or referrer either.
    bool hasValidName() const;
    bool canImportCard() const;
    QString bigName() const;
    QString bigNameString() const;
    std::optional<QString> smallNameString() const;
    bool hasDuplicates() const { return m_numberOfDuplicates != 0; }
    bool hasNoDuplicates() const { return m_numberOfDuplicates == 0; }
    // The status: duplicates, a failed import or an invalid name (upper case).
    std::optional<QString> alertString() const;
    QImage importOutcomeImage() const;
    // The card in a new file of the private temporary folder; null when it
    // could not be written.
    std::shared_ptr<KRQuicklookItem> quicklookItem() const;

    // Stores the card as a new contact of the row's kind inside the open
    // transaction; the records written, or none.
    std::optional<QList<std::shared_ptr<CorvanContact>>> importCardData();
    // The last import's word for the summary: why the card was not stored,
    // or what of it no field holds; empty when there is nothing to say.
    const QString &importNote() const { return m_importNote; }
    // What the row's status says in words: the import's note, else, for a
    // company's card listed as a patient, the kinds that take it.
    QString statusNote() const;

    std::optional<qint64> rowID() const override { return std::nullopt; }
    bool acceptsDataResult(const QDResult &result) const override;
    QString requiredDataResultClassName() const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;
    QVariant valueForKeyPath(const QString &keyPath) const override;
    void resetActiveQueries() override;
    void abortActiveQueries() override;

private:
    void countDidUpdate(const std::shared_ptr<QDQuery> &query);

    QByteArray m_cardData;
    quint32 m_contactType = 0;
    std::optional<CorvanPerson> m_contact;
    quint32 m_numberOfDuplicates = 0;
    std::shared_ptr<QDQuery> m_duplicatesCountQuery;
    bool m_processed = false;
    bool m_importSucceeded = false;
    QString m_importNote;
    VCardTableViewController_DataObjectDelegate *m_delegate = nullptr;
    // The context of the count query's connection (a row is no QObject).
    std::unique_ptr<QObject> m_listener;
};
