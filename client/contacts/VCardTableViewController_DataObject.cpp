/*
 * Holds one dropped card as a list row, works out the names and status to show for it and stores
 * it on request. New card data replaces the person, clears the last outcome and starts a new count
 * of stored contacts with similar names, which comes back through countDidUpdate and is reported
 * to the delegate. The contact type and the names together decide whether the card may be
 * imported. importCardData leaves an outcome and a note, on which the icon, the status text and
 * the tooltip draw. Table and sort menu read the row through valueForKey and valueForKeyPath.
 */
#include "contacts/VCardTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactDetailAccess.h"
#include "contacts/ContactListQueries.h"
#include "database/QDQuery.h"
#include "interchange/ABPerson.h"
#include "interchange/KRAddressBookConversions.h"
#include "interchange/KRContactManager.h"
#include "interchange/PrivateFiles.h"
#include "results/CorvanContactCountResult.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "uiimages/ImageResources.h"
#include "uipreview/KRQuicklookItem.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QStyle>

namespace {

// A name that is set but normalizes to nothing counts as missing.
bool present(const std::optional<QString> &name)
{
    return CorvanStringAdditions::corvanNomalizedStringFromString(name).has_value();
}

} // namespace

VCardTableViewController_DataObject::VCardTableViewController_DataObject()
    : m_listener(std::make_unique<QObject>())
{ }

// Members are destroyed in reverse order of declaration, so m_listener goes first, before the
// query and the fields that countDidUpdate writes.
VCardTableViewController_DataObject::~VCardTableViewController_DataObject() = default;

void VCardTableViewController_DataObject::setCardData(const QByteArray &cardData)
{
    // Empty data and a card that cannot be parsed both leave the person unset; the data itself is
    // kept in either case.
    std::optional<CorvanPerson> contact;
    if (!cardData.isEmpty()) {
        if (const std::optional<ABPerson> person = ABPerson::fromVCard(cardData))
            contact = KRAddressBookConversions::sharedInstance().corvanFromABPerson<CorvanPerson>(*person);
    }
    setCardData(cardData, contact);
}

void VCardTableViewController_DataObject::setCardData(const QByteArray &cardData,
                                                      const std::optional<CorvanPerson> &contact)
{
    m_cardData = cardData;
    m_contact = contact;
    // An outcome belongs to the card it came from, so the new card starts as not processed. The
    // contact type is not touched and carries over.
    m_processed = false;
    m_importSucceeded = false;
    m_importNote.clear();
    announce(KRDataObjectObserver::Change::DataResult);
    updateDuplicatesQuery();
}

void VCardTableViewController_DataObject::setContactType(quint32 contactType)
{
    m_contactType = contactType;
    announce(KRDataObjectObserver::Change::DataResult);
}

void VCardTableViewController_DataObject::updateDuplicatesQuery()
{
    m_numberOfDuplicates = 0;
    // Letting go of the old query also makes countDidUpdate ignore a late result from it.
    m_duplicatesCountQuery.reset();
    CorvanQueries *queries = queriesInstance();
    // Without a person or a query source the count stays 0, so the row shows as having no
    // duplicates.
    if (!m_contact || !queries)
        return;
    // Names are matched as typed: a "%" or "_" in a name is no wildcard.
    m_duplicatesCountQuery =
        queries->contactCountWithNameCompanyLike(ContactListQueries::likeEscaped(m_contact->nameCompany),
                                                 ContactListQueries::likeEscaped(m_contact->nameFirst),
                                                 ContactListQueries::likeEscaped(m_contact->nameLast));
    if (!m_duplicatesCountQuery)
        return;
    // The listener is added before the start, so that a quick result is not missed.
    m_duplicatesCountQuery->addListener(
        m_listener.get(), [this](const std::shared_ptr<QDQuery> &query) { countDidUpdate(query); });
    m_duplicatesCountQuery->start();
}

void VCardTableViewController_DataObject::countDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // Only the current query counts: after a change of card, an older query's answer would give
    // the number for the wrong names.
    if (query != m_duplicatesCountQuery)
        return;
    // The delegate hears of each update here, even if the number stays the same;
    // setNumberOfDuplicates reports only real changes.
    if (m_delegate)
        m_delegate->dataObjectDidUpdate(this);
    quint32 count = 0;
    // No results, a first row of another class or a missing total all give 0.
    const QDResultList results = query->results().value_or(QDResultList());
    if (!results.isEmpty()) {
        if (const auto *row = dynamic_cast<const CorvanContactCountResult *>(results.first().get()))
            count = quint32(row->totalCount.value_or(0));
    }
    setNumberOfDuplicates(count);
}

void VCardTableViewController_DataObject::setNumberOfDuplicates(quint32 count)
{
    // Going from 0 to 2 is announced, a repeated 2 is not. A first answer of 0 also passes
    // silently, since the count was set to 0 when the query was made.
    const bool changed = count != m_numberOfDuplicates;
    m_numberOfDuplicates = count;
    if (!changed)
        return;
    announce(KRDataObjectObserver::Change::DataResult);
    if (m_delegate)
        m_delegate->dataObjectDuplicatesStatusDidChange(this);
}

bool VCardTableViewController_DataObject::hasValidName() const
{
    if (!m_contact)
        return false;
    const bool first = present(m_contact->nameFirst);
    const bool last = present(m_contact->nameLast);
    const bool company = present(m_contact->nameCompany);
    if (!first && !last && !company)
        return false;
    // The same names can be valid for one type and not for another: a card with first and last
    // name but no company passes for 1, 4 and 5 and fails for 2 and 3. An unset type, 0, fails in
    // the default branch.
    switch (m_contactType) {
    case 1:
        return first && last;
    case 2:
    case 3:
        return company;
    case 4:
    case 5:
        return (first && last) || company;
    default:
        return false;
    }
}

bool VCardTableViewController_DataObject::canImportCard() const
{
    return hasValidName() && m_contactType != 0;
}

QString VCardTableViewController_DataObject::bigName() const
{
    return m_contact ? KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*m_contact)
                     : QString();
}

QString VCardTableViewController_DataObject::bigNameString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return bigName();
    // A row without a person and a person without any name get different texts, so the two cases
    // can be told apart in the list.
    if (!m_contact)
        return strings->noCardDataLabel();
    const QString name = bigName();
    return name.isEmpty() ? strings->unknown() : name;
}

std::optional<QString> VCardTableViewController_DataObject::smallNameString() const
{
    const QString name = bigName();
    // The company is left out when the name column already shows it, so a card named by its
    // company does not list it twice.
    if (!m_contact || name.isEmpty() || !m_contact->nameCompany || m_contact->nameCompany->isEmpty()
        || *m_contact->nameCompany == name)
        return std::nullopt;
    return m_contact->nameCompany;
}

std::optional<QString> VCardTableViewController_DataObject::alertString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return std::nullopt;
    // The order sets the priority: an invalid name hides the other two states. Duplicates are
    // mentioned only before the import, so a stored card that has duplicates shows no text, while
    // a failed one shows the failure.
    if (!hasValidName()) {
        const QString kind =
            KRDataToString::labelForContactType(m_contactType, strings->currentLanguageCode())
                .value_or(QString());
        return PlaceholderFormatter::format(strings->invalidNameForTypePhrase(), {kind}).toUpper();
    }
    if (!m_processed && hasDuplicates())
        return strings->duplicates().toUpper();
    if (m_processed && !m_importSucceeded)
        return strings->failed().toUpper();
    return std::nullopt;
}

QImage VCardTableViewController_DataObject::importOutcomeImage() const
{
    // Unlike in alertString, the import's outcome comes first here, ahead of the name check.
    // Before an import, an invalid name wins over duplicates.
    if (m_processed)
        return ImageResources::imageNamed(m_importSucceeded ? QStringLiteral("checkmark_button_image")
                                                            : QStringLiteral("delete_button_image"));
    if (!hasValidName())
        return ImageResources::imageNamed(QStringLiteral("delete_button_image"));
    if (hasDuplicates()) {
        QStyle *style = QApplication::style();
        return style ? style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16).toImage() : QImage();
    }
    return {};
}

std::shared_ptr<KRQuicklookItem> VCardTableViewController_DataObject::quicklookItem() const
{
    if (m_cardData.isEmpty())
        return nullptr;
    LocalizedStrings *strings = sharedLocalizedStrings();
    const std::optional<QString> path = CorvanStringAdditions::temporaryPathByUsingFileName(
        strings ? strings->newFile() : QStringLiteral("New File"), QStringLiteral("vcf"));
    // The item is made only after the data has been written, so a failed write gives no preview.
    // The preview is titled with the card's name, not the file's.
    if (!path || !PrivateFiles::write(*path, m_cardData))
        return nullptr;
    return std::make_shared<KRQuicklookItem>(QUrl::fromLocalFile(*path), bigNameString());
}

QString VCardTableViewController_DataObject::statusNote() const
{
    if (!m_importNote.isEmpty())
        return m_importNote;
    // Applies to type 1 only, and only while the names do not fit it. An import note, when there
    // is one, takes precedence.
    if (m_contactType == 1 && m_contact && !hasValidName()
        && KRContactManager::isCompanyCardForPatient(*m_contact))
        return KRContactManager::companyNotPatientText(bigNameString());
    return QString();
}

std::optional<QList<std::shared_ptr<CorvanContact>>> VCardTableViewController_DataObject::importCardData()
{
    // A card that may not be imported returns early, with its processed state and note unchanged.
    if (!canImportCard())
        return std::nullopt;
    QDError error;
    const std::optional<KRVCardImportResult> result =
        KRContactManager::sharedInstance().importVCard(m_cardData, m_contactType, &error);
    // An import that returns a result but stored nothing is treated like one that failed.
    std::optional<QList<std::shared_ptr<CorvanContact>>> stored;
    if (result && !result->stored.isEmpty())
        stored = result->stored;
    // Named as the list shows the card, so that the summary's lines can be
    // found in it.
    LocalizedStrings *strings = sharedLocalizedStrings();
    m_importNote.clear();
    if (strings && !stored) {
        // The first failure's reason is preferred; the error text is used when there is no result
        // or it lists no failures.
        const QString reason =
            result && !result->failures.isEmpty() ? result->failures.first().reason : error.description();
        m_importNote = PlaceholderFormatter::format(strings->vCardImportCardNotImportedFormat(),
                                                    {bigNameString(), reason});
    } else if (strings && !result->notKept.isEmpty()) {
        // The card was stored here, but some values were not kept; the note gives the reason for
        // the first of them only.
        m_importNote = PlaceholderFormatter::format(strings->vCardImportValuesNotKeptFormat(),
                                                    {bigNameString(), result->notKept.first().reason});
    }
    // Both flags and the note are set before the announcement, so that whoever reads the row in
    // response sees the finished outcome.
    m_importSucceeded = stored.has_value();
    m_processed = true;
    announce(KRDataObjectObserver::Change::DataResult);
    return stored;
}

bool VCardTableViewController_DataObject::acceptsDataResult(const QDResult &) const
{
    // The row is filled from its card, never from a query row.
    return false;
}

QString VCardTableViewController_DataObject::requiredDataResultClassName() const
{
    return QStringLiteral("QDResult");
}

std::optional<QStringList> VCardTableViewController_DataObject::csvFriendlyStringData() const
{
    // There are always three fields, in the order name, company, status; a missing value becomes
    // an empty string, so the columns stay aligned.
    return QStringList {bigNameString(), smallNameString().value_or(QString()),
                        alertString().value_or(QString())};
}

QVariant VCardTableViewController_DataObject::valueForKey(const QString &key) const
{
    // The table's columns and the sort menu use these keys as plain strings, so renaming one here
    // without them would send the lookup to the base class.
    if (key == QLatin1String("bigNameString"))
        return bigNameString();
    if (key == QLatin1String("smallNameString"))
        return smallNameString() ? QVariant(*smallNameString()) : QVariant();
    if (key == QLatin1String("alertString"))
        return alertString() ? QVariant(*alertString()) : QVariant();
    if (key == QLatin1String("hasNoDuplicates"))
        return hasNoDuplicates();
    if (key == QLatin1String("hasDuplicates"))
        return hasDuplicates();
    if (key == QLatin1String("numberOfDuplicates"))
        return m_numberOfDuplicates;
    return KRDataObject::valueForKey(key);
}

QVariant VCardTableViewController_DataObject::valueForKeyPath(const QString &keyPath) const
{
    // The sort menu orders by the card's names ("self.contact.nameLast").
    QStringView path(keyPath);
    // "self.contact.nameLast" loses 5 characters and becomes "contact.nameLast"; dropping 8 more
    // leaves "nameLast", which is looked up in the person. "self.hasNoDuplicates" has no dot left
    // after the first step and goes to valueForKey.
    if (path.startsWith(QLatin1String("self.")))
        path = path.mid(5);
    if (path.startsWith(QLatin1String("contact."))) {
        // A card without a person sorts with an empty value.
        if (!m_contact)
            return {};
        const QStringView key = path.mid(8);
        return contactNameForKey(*m_contact, key);
    }
    if (!path.contains(u'.'))
        return valueForKey(path.toString());
    // Other dotted paths go to the base class in full, with "self." still in front.
    return KRDataObject::valueForKeyPath(keyPath);
}

void VCardTableViewController_DataObject::resetActiveQueries()
{
    // The same server again: read the card anew and count again.
    setCardData(m_cardData);
}

void VCardTableViewController_DataObject::abortActiveQueries()
{
    // Empty data drops the person and the running count query, and no new one is started; the row
    // then shows the text for no card data.
    setCardData(QByteArray());
}
