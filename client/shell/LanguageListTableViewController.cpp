/*
 * Builds a searchable, sortable table of languages, one row per language code, and ranks the rows
 * by counts from a live query. The rows depend only on the system's languages, the application's
 * localizations and, on request, the further languages Qt knows; a delivery of the query changes
 * their rank but adds or removes none. loadView sets up the controls and fills the list,
 * refreshInterface subscribes to the counts, and queryDidUpdate writes them into the existing rows
 * and has the list sorted again. Callers work with language codes, which are translated into row
 * IDs for selecting and into predicates for hiding.
 */
#include "shell/LanguageListTableViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "results/CorvanLanguageCodeCountResult.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>

// --- One language -------------------------------------------------------------

LanguageListTableViewController_DataObject::LanguageListTableViewController_DataObject(
    const QString &languageCode, qint64 place)
    : m_languageCode(languageCode)
    , m_place(place)
{ }

void LanguageListTableViewController_DataObject::setProrityValue(qint64 value)
{
    // A delivery that repeats the same count stops here, so the row's cached values stay valid.
    if (m_prorityValue == value)
        return;
    m_prorityValue = value;
    // The row's sort key changed. These rows never hold a result; setting
    // none again is how a row tells its list that every value derived from
    // it is stale (its cached sort keys and filter answer included).
    setDataResult(nullptr);
}

QString LanguageListTableViewController_DataObject::languageString() const
{
    // A row without a code shows the localized text for unknown; a code that has no name shows the
    // code itself.
    if (m_languageCode.isEmpty())
        return LocalizedStrings::sharedInstance()->unknown();
    return KRDataToString::languageStringForLanguageCode(m_languageCode).value_or(m_languageCode);
}

QVariant LanguageListTableViewController_DataObject::valueForKey(const QString &key) const
{
    // The columns, the sort button and the search predicates refer to these keys as plain strings,
    // so a key must be spelled identically in all of them, "prorityValue" included.
    if (key == QLatin1String("languageCode"))
        return m_languageCode;
    if (key == QLatin1String("languageString"))
        return languageString();
    if (key == QLatin1String("prorityValue"))
        return m_prorityValue;
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> LanguageListTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {m_languageCode, languageString()};
}

// --- The list -------------------------------------------------------------------

LanguageListTableViewController::LanguageListTableViewController(QObject *parent)
    : KRTableViewController(parent)
{
    setShowAddButton(false);
}

LanguageListTableViewController::~LanguageListTableViewController() = default;

// Keeps the preferred languages first and in their order, then appends the localizations not yet
// present. For example, fr-CA, en merged with en, Base, de gives fr-CA, en, de. Codes are compared
// as whole strings, so en-US and en both stay.
QStringList LanguageListTableViewController::languageCodesForList(const QStringList &preferredLanguages,
                                                                  const QStringList &applicationLocalizations)
{
    QStringList codes = preferredLanguages;
    for (const QString &code : applicationLocalizations) {
        if (!codes.contains(code))
            codes.append(code);
    }
    // Done after the merge, so that the entry goes whichever of the two lists brought it.
    codes.removeAll(QStringLiteral("Base"));
    return codes;
}

void LanguageListTableViewController::loadView()
{
    // The base class has to run first: the controls below take view() as their parent and go into
    // its layout.
    KRTableViewController::loadView();
    // A search field and the sort button above the table.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 6, 6, 4);
    auto *search = new QLineEdit(view());
    search->setClearButtonEnabled(true);
    bar->addWidget(search, 1);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(view(), sharedLocalizedStrings());
    bar->addWidget(m_sortButton);
    if (auto *layout = qobject_cast<QVBoxLayout *>(view()->layout()))
        layout->insertLayout(0, bar);
    setSearchField(search);
    connect(m_sortButton, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, this, [this] {
        setSortDescriptors(m_sortButton->sortDescriptors().value_or(QList<KRSortDescriptor>()));
    });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &LanguageListTableViewController::selectedLanguageCodeChanged);

    loadRows();
}

void LanguageListTableViewController::loadRows()
{
    // The rows stay as long as the choice of languages does; the count only
    // ranks them.
    QStringList codes = languageCodesForList(preferredLanguages(), applicationLocalizations());
    // Appended last, so the places of the preferred and localized languages are the same with or
    // without the additional ones.
    if (m_offersEveryLanguage)
        codes += everyLanguageCodeBesides(codes);
    KRDataObjectList rows;
    // Places count from 1 in list order, so the first preferred language gets place 1.
    for (qsizetype i = 0; i < codes.size(); ++i)
        rows.append(std::make_shared<LanguageListTableViewController_DataObject>(codes[i], i + 1));
    setItems(rows);
}

void LanguageListTableViewController::setOffersEveryLanguage(bool offers)
{
    if (offers == m_offersEveryLanguage)
        return;
    m_offersEveryLanguage = offers;
    // Without a view there is nothing to rebuild; loadView reads the flag when it fills the list.
    if (view())
        loadRows();
}

// Compares languages rather than codes: a listed fr-CA already stands for French, so fr is not
// added again.
QStringList LanguageListTableViewController::everyLanguageCodeBesides(const QStringList &codes)
{
    QSet<QLocale::Language> listed;
    for (const QString &code : codes)
        listed.insert(QLocale(code).language());
    QStringList added;
    // Starts behind the C locale. A listed code that Qt can't parse also counts as C, and so
    // suppresses no real language here.
    for (int each = QLocale::C + 1; each <= QLocale::LastLanguage; ++each) {
        const auto language = QLocale::Language(each);
        // Only two-letter ISO 639-1 codes are asked for; a language that has none yields an empty
        // code and is left out.
        const QString code = QLocale::languageToCode(language, QLocale::ISO639Part1);
        if (code.isEmpty() || listed.contains(language))
            continue;
        listed.insert(language);
        added.append(code);
    }
    return added;
}

QStringList LanguageListTableViewController::preferredLanguages() const
{
    // A system without a language setting names the C locale, which is no
    // language anybody writes in.
    QStringList languages = QLocale::system().uiLanguages();
    languages.removeIf([](const QString &code) {
        return code == QLatin1String("C") || code == QLatin1String("POSIX")
               || QLocale(code).language() == QLocale::C;
    });
    return languages;
}

QStringList LanguageListTableViewController::applicationLocalizations() const
{
    return LocalizedStrings::sharedInstance()->availableLanguageCodes();
}

void LanguageListTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return;
    // The column titles are translated texts, so the columns are set again on each change of
    // language.
    setColumns({{QStringLiteral("language"), strings->nameLabel(), QStringLiteral("languageString")},
                {QStringLiteral("code"), strings->codeLabel(), QStringLiteral("languageCode")}});
    // The resize modes below address sections by index, so both columns must exist in the model
    // first.
    if (KRTableView *table = tableView(); table && table->model() && table->model()->columnCount() == 2) {
        // The name takes the room; the code is short.
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    }
}

void LanguageListTableViewController::refreshInterface()
{
    KRTableViewController::refreshInterface();
    // Cuts the connection to the previous query, so that its late deliveries no longer reach this
    // list.
    if (m_languageCountQuery)
        QObject::disconnect(m_languageCountQuery.get(), nullptr, this, nullptr);
    CorvanQueries *queries = queriesInstance();
    m_languageCountQuery = queries ? queries->languageCodeCount() : nullptr;
    if (m_languageCountQuery) {
        // The listener is attached before the start, so the first delivery can't be missed.
        m_languageCountQuery->addListener(this, &LanguageListTableViewController::queryDidUpdate);
        m_languageCountQuery->start();
    }
}

void LanguageListTableViewController::resetPanel()
{
    KRTableViewController::resetPanel();
    // Another server's data layer: its names rank the rows from now on.
    refreshInterface();
}

void LanguageListTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // Only the current query may rank the rows.
    if (!query || query != m_languageCountQuery)
        return;
    const auto results = query->results();
    if (!results)
        return; // a failed run keeps the last ranking
    QHash<QString, qint64> negativeCounts;
    for (const auto &result : *results) {
        const auto *row = dynamic_cast<const CorvanLanguageCodeCountResult *>(result.get());
        // Rows lacking a code or a count are skipped. The values are negative so that ascending
        // order puts the highest count first: -7 comes before -2, and both come before 0.
        if (row && row->languageCode && row->negativeCount)
            negativeCounts.insert(*row->languageCode, qint64(std::llround(row->negativeCount->toDouble())));
    }
    for (const auto &item : items()) {
        auto *row = static_cast<LanguageListTableViewController_DataObject *>(item.get());
        // A language absent from the results goes back to 0, so a count from an earlier delivery
        // doesn't linger.
        row->setProrityValue(negativeCounts.value(row->languageCode(), 0));
    }
    // Sorting waits until every row has its new value; otherwise the order would mix old and new
    // counts.
    rearrangeObjectsSafely();
}

void LanguageListTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    // Read before the items are removed, so that the user's choice survives the rebuilding of the
    // translated titles.
    const QString selected = m_sortButton->selectedSortingKey();
    // Keeps the rebuilding from sending half-finished sort orders to the list. The blocked signal
    // is also why the descriptors are handed over explicitly at the end.
    const QSignalBlocker blocker(m_sortButton);
    m_sortButton->removeAllItems();
    m_sortButton->setShowGroupItem(false);
    m_sortButton->addItemWithTitle(strings->priorityLabel(), QStringLiteral("prorityValue"));
    m_sortButton->addItemWithTitle(strings->nameLabel(), QStringLiteral("languageString"),
                                   KRSortDescriptor::Comparison::LocalizedStandard);
    m_sortButton->addItemWithTitle(strings->codeLabel(), QStringLiteral("languageCode"),
                                   KRSortDescriptor::Comparison::LocalizedStandard);
    m_sortButton->selectItemWithSortingKey(selected.isEmpty() ? QStringLiteral("prorityValue") : selected);
    setSortDescriptors(m_sortButton->sortDescriptors().value_or(QList<KRSortDescriptor>()));
}

QList<Predicate> LanguageListTableViewController::predicateTemplates() const
{
    // Built once and shared, which works because the templates hold key paths and the VALUE
    // variable but no translated text.
    static const QList<Predicate> templates {
        Predicate::comparison(Predicate::Expression::keyPath(QStringLiteral("self.languageCode")),
                              Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive),
        Predicate::comparison(Predicate::Expression::keyPath(QStringLiteral("self.languageString")),
                              Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive),
    };
    return templates;
}

// Must create this row type, since the methods here cast the list's items to it without a check.
std::shared_ptr<KRDataObject> LanguageListTableViewController::dataObjectInstance() const
{
    return std::make_shared<LanguageListTableViewController_DataObject>();
}

std::optional<QString> LanguageListTableViewController::selectedLanguageCode() const
{
    const auto selected = selectedDataObject();
    if (!selected)
        return std::nullopt;
    return static_cast<const LanguageListTableViewController_DataObject *>(selected.get())->languageCode();
}

// Searches the list's items in order for an exact match. The list owns the returned row, so the
// pointer shouldn't be kept across loadRows, which replaces the items.
LanguageListTableViewController_DataObject *
LanguageListTableViewController::rowForLanguageCode(const QString &code) const
{
    for (const auto &item : items()) {
        auto *row = static_cast<LanguageListTableViewController_DataObject *>(item.get());
        if (row->languageCode() == code)
            return row;
    }
    return nullptr;
}

void LanguageListTableViewController::selectItemsWithLanguageCodes(const QStringList &codes,
                                                                   bool includeCurrentSelection)
{
    QList<qint64> rowIDs;
    for (const QString &code : codes) {
        // Codes without a row are passed over silently. The row ID is dereferenced unchecked, so
        // every listed row needs one.
        if (const auto *row = rowForLanguageCode(code))
            rowIDs.append(*row->rowID());
    }
    selectItemsWithRowIDs(rowIDs, includeCurrentSelection);
}

void LanguageListTableViewController::setLanguageCodesToHide(const QStringList &codes)
{
    m_languageCodesToHide = codes;
    QList<Predicate> kept;
    // The conditions are joined with "and", since a row must differ from every hidden code. With
    // en and fr hidden, de passes both while en fails the first; joined with "or", en would still
    // pass the second.
    for (const QString &code : codes)
        kept.append(Predicate::comparison(QStringLiteral("languageCode"), Predicate::NotEqualTo, code));
    // An empty list sets an empty predicate, which replaces the conditions of an earlier call.
    setAuxiliaryPredicate(kept.isEmpty() ? Predicate() : Predicate::andPredicate(kept));
}
