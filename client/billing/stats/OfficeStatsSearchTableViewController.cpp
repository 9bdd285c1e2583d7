/*
 * Runs one query out of a fixed table of statistics categories and lists its rows in two columns,
 * a label and a value. The controls built in loadView lead to setters that store the choice and
 * call performSearch, which looks up the category, gathers the arguments and hands the query to
 * the base list. Each search also resets the column titles and the flag telling whether the values
 * may be added up, which the totals depend on. Listeners hear searchChanged after a search and
 * again when the arranged rows change. While m_loading is set, searches are held back, so that
 * setting up the controls does not start one each.
 */
#include "billing/stats/OfficeStatsSearchTableViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanOfficeStatsViewDataForAppointmentsPerMonthResult.h"
#include "results/CorvanOfficeStatsViewDataForAppointmentsPerWeekResult.h"
#include "results/CorvanOfficeStatsViewDataForAppointmentsPerYearResult.h"
#include "results/CorvanOfficeStatsViewDataForAveragePersonAgePerProductResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerCityResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerMonthResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerProductResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerReferrerResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerWeekResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerYearResult.h"
#include "results/CorvanOfficeStatsViewDataForCityDistributionResult.h"
#include "results/CorvanOfficeStatsViewDataForCountryDistributionResult.h"
#include "results/CorvanOfficeStatsViewDataForCurrentAgeDistributionResult.h"
#include "results/CorvanOfficeStatsViewDataForGenderDistributionResult.h"
#include "results/CorvanOfficeStatsViewDataForPersonAgeDistributionPerPurchasedProductResult.h"
#include "results/CorvanOfficeStatsViewDataForPurchasedProductDistributionResult.h"
#include "results/CorvanOfficeStatsViewDataForPurchasedProductPerMonthResult.h"
#include "results/CorvanOfficeStatsViewDataForPurchasedProductPerWeekResult.h"
#include "results/CorvanOfficeStatsViewDataForPurchasedProductPerYearResult.h"
#include "results/CorvanOfficeStatsViewDataForReferrerDistributionResult.h"
#include "results/CorvanOfficeStatsViewDataForStateDistributionResult.h"
#include "support/Decimal.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/DatePopoverController.h"
#include "uicontrols/DateRangePresets.h"
#include "uicontrols/KRPopUpButton.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uistrings/DateAdditions.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEasingCurve>
#include <QHeaderView>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>

#include <functional>

namespace {

using Row = OfficeStatsSearchTableViewController_DataObject;

// What a search passes to its category's query.
struct Arguments
{
    // Left unset when no ID of at least 1 is chosen; the same holds for the product.
    std::optional<qint32> doctor;
    std::optional<QDate> start;
    std::optional<QDate> end;
    std::optional<qint32> product;
    std::optional<QString> text;
    // Turns a key into text in the current language. It is called while the query is being built,
    // within performSearch, so the controller it captures is still there.
    std::function<QString(const char *)> label;
};

// One entry of the table: how a category is recognised, titled, charted and queried.
struct Category
{
    // The tag of the category's item in the pop-up button, by which categoryOf finds the entry.
    qint64 tag;
    // Both titles are keys for the localized strings, not texts to show; performSearch translates
    // them on each run, so the table does not depend on the language.
    const char *xTitle;
    const char *yTitle;
    // The preferred chart, 0 for bars and 1 for a pie, in the numbering of the chart screen's
    // graph type.
    unsigned chart;
    // Whether adding up the y values gives a meaningful total. The average age per product has
    // false here: averages of 30 and 50 do not make a total of 80.
    bool sum;
    std::function<std::shared_ptr<QDQuery>(CorvanQueries &, const Arguments &)> query;
};

// Every category sums or counts over the chosen period, which may hold a
// week's rows or all of a decade's: a plan the server kept for any period
// would guess a few rows and walk the date index through hundreds of
// thousands, several times slower than the plan for the period itself.
template<class Typed> std::shared_ptr<QDQuery> untyped(Typed typed)
{
    // The reference points into the wrapper, which is held by value until the return; returning
    // copies the shared pointer, so the query and the setting made here outlive the wrapper.
    const std::shared_ptr<QDQuery> &query = typed.query();
    query->setPlannedForEachRun(true);
    return query;
}

// Built on the first call and kept for the program's life, so the pointers categoryOf returns stay
// valid. A new entry needs a tag of its own, and if its query takes a product or a text,
// setSearchCategorySelection must also choose the matching argument control.
const QList<Category> &categories()
{
    using Q = CorvanQueries;
    using A = Arguments;
    static const QList<Category> table {
        {1, "cityHeaderTitle", "countHeaderTitle", 1, true,
         [](Q &q, const A &a) {
             // The end date comes before the start date in these calls. Both have the same type,
             // so the compiler would not notice them swapped.
             return untyped(
                 q.typedOfficeStatsViewDataForCityDistributionWithDoctorID(a.doctor, a.end, a.start));
         }},
        {2, "stateHeaderTitle", "countHeaderTitle", 1, true,
         [](Q &q, const A &a) {
             return untyped(
                 q.typedOfficeStatsViewDataForStateDistributionWithDoctorID(a.doctor, a.end, a.start));
         }},
        {3, "countryHeaderTitle", "countHeaderTitle", 1, true,
         [](Q &q, const A &a) {
             return untyped(
                 q.typedOfficeStatsViewDataForCountryDistributionWithDoctorID(a.doctor, a.end, a.start));
         }},
        {4, "ageHeaderTitle", "countHeaderTitle", 1, true,
         [](Q &q, const A &a) {
             return untyped(
                 q.typedOfficeStatsViewDataForCurrentAgeDistributionWithDoctorID(a.doctor, a.end, a.start));
         }},
        {5, "genderHeaderTitle", "countHeaderTitle", 1, true,
         [](Q &q, const A &a) {
             // The labels for the rows are passed in, in the order female, not set, male, so the
             // rows come back already worded in the current language. All three are strings, so
             // their order matters too.
             return untyped(q.typedOfficeStatsViewDataForGenderDistributionWithDefaultFemaleLabel(
                 a.label("femaleLabel"), a.label("genderNotSetLabel"), a.label("maleLabel"), a.doctor, a.end,
                 a.start));
         }},
        {7, "referrerHeaderTitle", "countHeaderTitle", 1, true,
         [](Q &q, const A &a) {
             return untyped(q.typedOfficeStatsViewDataForReferrerDistributionWithDefaultNamelessReferrerLabel(
                 a.label("nameNotSet"), a.doctor, a.end, a.start));
         }},
        {10, "productHeaderTitle", "countHeaderTitle", 1, true,
         [](Q &q, const A &a) {
             // The label stands in for products without a name.
             return untyped(
                 q.typedOfficeStatsViewDataForPurchasedProductDistributionWithDefaultNamelessProductLabel(
                     a.label("nameNotSet"), a.doctor, a.end, a.start));
         }},
        {11, "productHeaderTitle", "countHeaderTitle", 1, true,
         [](Q &q, const A &a) {
             // The one category that uses the typed text; performSearch does not get this far
             // while that text is blank.
             return untyped(q.typedOfficeStatsViewDataForPurchasedProductDistributionWithContainsProductName(
                 a.text, a.doctor, a.end, a.start));
         }},
        {20, "weekHeaderTitle", "countHeaderTitle", 0, false,
         [](Q &q, const A &a) {
             // The product sits between the two dates here. Tags 20 to 22 and 40 read it, and
             // isProductCategory must name the same ones.
             return untyped(q.typedOfficeStatsViewDataForPurchasedProductPerWeekWithDoctorID(
                 a.doctor, a.end, a.product, a.start));
         }},
        {21, "monthHeaderTitle", "countHeaderTitle", 0, false,
         [](Q &q, const A &a) {
             return untyped(q.typedOfficeStatsViewDataForPurchasedProductPerMonthWithDoctorID(
                 a.doctor, a.end, a.product, a.start));
         }},
        {22, "yearHeaderTitle", "countHeaderTitle", 0, false,
         [](Q &q, const A &a) {
             return untyped(q.typedOfficeStatsViewDataForPurchasedProductPerYearWithDoctorID(
                 a.doctor, a.end, a.product, a.start));
         }},
        {30, "productHeaderTitle", "averageAgeHeaderTitle", 1, false,
         [](Q &q, const A &a) {
             return untyped(
                 q.typedOfficeStatsViewDataForAveragePersonAgePerProductWithDefaultNamelessProductLabel(
                     a.label("nameNotSet"), a.doctor, a.end, a.start));
         }},
        {40, "ageHeaderTitle", "countHeaderTitle", 1, true,
         [](Q &q, const A &a) {
             // The product is needed here as well, though the rows are ages, so this tag also
             // brings up the product button.
             return untyped(
                 q.typedOfficeStatsViewDataForPersonAgeDistributionPerPurchasedProductWithDefaultNamelessProductLabel(
                     a.label("nameNotSet"), a.doctor, a.end, a.product, a.start));
         }},
        {50, "weekHeaderTitle", "totalHeaderTitle", 0, true,
         [](Q &q, const A &a) {
             return untyped(q.typedOfficeStatsViewDataForBilledPerWeekWithDoctorID(a.doctor, a.end, a.start));
         }},
        {51, "monthHeaderTitle", "totalHeaderTitle", 0, true,
         [](Q &q, const A &a) {
             return untyped(
                 q.typedOfficeStatsViewDataForBilledPerMonthWithDoctorID(a.doctor, a.end, a.start));
         }},
        {52, "yearHeaderTitle", "totalHeaderTitle", 0, true,
         [](Q &q, const A &a) {
             return untyped(q.typedOfficeStatsViewDataForBilledPerYearWithDoctorID(a.doctor, a.end, a.start));
         }},
        {53, "cityHeaderTitle", "totalHeaderTitle", 0, true,
         [](Q &q, const A &a) {
             return untyped(q.typedOfficeStatsViewDataForBilledPerCityWithDoctorID(a.doctor, a.end, a.start));
         }},
        {54, "referrerHeaderTitle", "totalHeaderTitle", 0, true,
         [](Q &q, const A &a) {
             return untyped(q.typedOfficeStatsViewDataForBilledPerReferrerWithDefaultNamelessReferrerLabel(
                 a.label("nameNotSet"), a.doctor, a.end, a.start));
         }},
        {55, "productHeaderTitle", "totalHeaderTitle", 0, true,
         [](Q &q, const A &a) {
             return untyped(q.typedOfficeStatsViewDataForBilledPerProductWithDefaultNamelessProductLabel(
                 a.label("nameNotSet"), a.doctor, a.end, a.start));
         }},
        {60, "weekHeaderTitle", "totalHeaderTitle", 0, true,
         [](Q &q, const A &a) {
             // The appointment queries take the end date first and the doctor second, unlike the
             // calls above.
             return untyped(
                 q.typedOfficeStatsViewDataForAppointmentsPerWeekWithEndDate(a.end, a.doctor, a.start));
         }},
        {61, "monthHeaderTitle", "totalHeaderTitle", 0, true,
         [](Q &q, const A &a) {
             return untyped(
                 q.typedOfficeStatsViewDataForAppointmentsPerMonthWithEndDate(a.end, a.doctor, a.start));
         }},
        {62, "yearHeaderTitle", "totalHeaderTitle", 0, true,
         [](Q &q, const A &a) {
             return untyped(
                 q.typedOfficeStatsViewDataForAppointmentsPerYearWithEndDate(a.end, a.doctor, a.start));
         }},
    };
    return table;
}

// Null for no tag and for a tag without an entry, such as 6; performSearch answers both with an
// empty list.
const Category *categoryOf(const std::optional<qint64> &tag)
{
    if (!tag)
        return nullptr;
    for (const Category &category : categories())
        if (category.tag == *tag)
            return &category;
    return nullptr;
}

// Tells which categories need a product chosen. A tag missing here would show no product button,
// and its query would run with whatever product was picked earlier, or none.
bool isProductCategory(const std::optional<qint64> &tag)
{
    return tag && (*tag == 20 || *tag == 21 || *tag == 22 || *tag == 40);
}

} // namespace

OfficeStatsSearchTableViewController::OfficeStatsSearchTableViewController(QObject *parent)
    : DateRangeListOf(parent)
{ }

OfficeStatsSearchTableViewController::~OfficeStatsSearchTableViewController() = default;

// Without localized strings the key itself is returned, so titles and labels are not left blank.
QString OfficeStatsSearchTableViewController::text(const char *key) const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(QString::fromLatin1(key), currentLanguageCode())
                   : QString::fromLatin1(key);
}

void OfficeStatsSearchTableViewController::loadView()
{
    DateRangeListOf::loadView();
    // From here to the end of the setup performSearch returns at once: the steps below set dates
    // and language, which would otherwise search with half the controls in place.
    m_loading = true;
    QWidget *root = view();
    root->setObjectName(QStringLiteral("OfficeStatsSearchTableViewController"));
    const ContactListBar::Bar bar = ContactListBar::install(this, false);
    m_sortButton = bar.sortButton;
    auto *layout = qobject_cast<QVBoxLayout *>(root->layout());

    // The search: category, doctor, the category's argument; then the
    // period.
    auto *search = new QHBoxLayout;
    search->setContentsMargins(6, 4, 6, 0);
    m_categoryButton = ::create<KRPopUpButton>(root);
    m_categoryButton->setObjectName(QStringLiteral("statsCategoryButton"));
    m_categoryButton->setAction(KRPopUpButton::Action::None);
    m_categoryButton->loadOfficeStatsSearchCategoryTypeItems();
    m_staffButton = ::create<KRPopUpButton>(root);
    m_staffButton->setObjectName(QStringLiteral("statsStaffButton"));
    m_staffButton->setAction(KRPopUpButton::Action::None);
    // The item without a doctor stays in the menu, so a choice can be taken back; its tag turns
    // into no staff ID in the connection below.
    m_staffButton->setRemovesNullItemIfNotSelected(false);
    m_staffButton->loadOfficeStatsAllDoctorItems();
    m_argumentSpace = new QStackedWidget(root);
    m_argumentField = new QLineEdit(root);
    m_argumentField->setObjectName(QStringLiteral("statsArgumentField"));
    m_productButton = ::create<KRPopUpButton>(root);
    m_productButton->setObjectName(QStringLiteral("statsProductButton"));
    m_productButton->setAction(KRPopUpButton::Action::None);
    m_productButton->setRemovesNullItemIfNotSelected(false);
    m_productButton->loadOfficeStatsAllProductItems();
    // The order of the pages is fixed by setSearchViewMode: 0 is blank, 1 the text field, 2 the
    // product button.
    m_argumentSpace->addWidget(new QWidget(root));
    m_argumentSpace->addWidget(m_argumentField);
    m_argumentSpace->addWidget(m_productButton);
    // One control's height: the pages are a line edit and a pop-up.
    m_argumentSpace->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_argumentSpace->setFixedHeight(m_productButton->sizeHint().height());
    search->addWidget(m_categoryButton, 2);
    search->addWidget(m_staffButton, 1);
    search->addWidget(m_argumentSpace, 2);

    auto *period = new QHBoxLayout;
    period->setContentsMargins(6, 2, 6, 0);
    // A preset changes the date range of the base class; the date buttons and the search follow in
    // dateRangeDidChange.
    QComboBox *presets =
        DateRangePresets::makeButton(root, QStringLiteral("statsPresets"), DateRangePresets::AllYears, this,
                                     [this](DateRangePresets::Preset preset) { applyPreset(preset); });
    m_startButton = new QPushButton(root);
    m_startButton->setObjectName(QStringLiteral("statsStartDate"));
    m_endButton = new QPushButton(root);
    m_endButton->setObjectName(QStringLiteral("statsEndDate"));
    auto *back = new QPushButton(QStringLiteral("\u2212"), root);
    back->setObjectName(QStringLiteral("statsStepBack"));
    auto *ahead = new QPushButton(QStringLiteral("+"), root);
    ahead->setObjectName(QStringLiteral("statsStepAhead"));
    back->setFixedWidth(32);
    ahead->setFixedWidth(32);
    period->addWidget(presets);
    period->addWidget(m_startButton);
    period->addWidget(m_endButton);
    period->addWidget(back);
    period->addWidget(ahead);
    period->addStretch(1);
    if (layout) {
        // Both go in at the top, the period first, so the search row added after it ends up above
        // it.
        layout->insertLayout(0, period);
        layout->insertLayout(0, search);
    }
    tableView()->horizontalHeader()->setStretchLastSection(true);

    // Tags of 0 or less stand for no choice and become an empty optional, here and in the two
    // connections that follow.
    connect(m_categoryButton, &KRPopUpButton::itemPicked, this,
            [this](qint64 tag) { setSearchCategorySelection(tag > 0 ? std::optional(tag) : std::nullopt); });
    connect(m_staffButton, &KRPopUpButton::itemPicked, this,
            [this](qint64 tag) { setStaffID(tag > 0 ? std::optional(tag) : std::nullopt); });
    connect(m_productButton, &KRPopUpButton::itemPicked, this,
            [this](qint64 tag) { setArgumentNumber(tag > 0 ? std::optional(tag) : std::nullopt); });
    // Every change of the text searches again, not just a finished entry.
    connect(m_argumentField, &QLineEdit::textChanged, this,
            [this](const QString &typed) { setArgumentString(typed); });
    connect(m_startButton, &QPushButton::clicked, this, [this] { showDatePicker(m_startButton, true); });
    connect(m_endButton, &QPushButton::clicked, this, [this] { showDatePicker(m_endButton, false); });
    // The buttons move a counter by one, and setYearStepperValue reads the direction from the
    // change.
    connect(back, &QPushButton::clicked, this, [this] { setYearStepperValue(m_yearStepperValue - 1); });
    connect(ahead, &QPushButton::clicked, this, [this] { setYearStepperValue(m_yearStepperValue + 1); });
    // One signal passed on as another: rows that arrive after performSearch has returned, or are
    // sorted anew, reach the listeners of searchChanged this way.
    connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
            &OfficeStatsSearchTableViewController::searchChanged);

    setCurrentLanguageCode(currentLanguageCode());
    // A range that is already set is kept; otherwise the list starts with all years, so the first
    // search has both dates.
    if (!startDate().isValid() || !endDate().isValid())
        setToAllYears();
    // Cleared before the category is chosen, because that call runs the first search, once the
    // controls and dates are ready.
    m_loading = false;
    m_categoryButton->selectItemWithTag(1);
    setSearchCategorySelection(1);
}

// Stores the category, brings the button and the argument control in line with it, then searches.
// No tag leads to the blank argument page and an empty list.
void OfficeStatsSearchTableViewController::setSearchCategorySelection(const std::optional<qint64> &tag)
{
    m_category = tag;
    // The button is touched only when it shows something else, as when the category is set from
    // code and not by a pick.
    if (m_categoryButton && tag && m_categoryButton->selectedTag() != *tag)
        m_categoryButton->selectItemWithTag(*tag);
    // This has to come before the search, since performSearch reads the mode to decide which
    // argument it requires. An empty optional equals no number, so no tag falls through to
    // NoArgument.
    setSearchViewMode(tag == 11 ? TextArgument : isProductCategory(tag) ? ProductArgument : NoArgument);
    // Moving between product categories keeps the product chosen.
    performSearch();
}

void OfficeStatsSearchTableViewController::setSearchViewMode(unsigned mode)
{
    // Stored even without the widgets, because performSearch relies on the mode and not on the
    // page shown.
    m_searchViewMode = mode;
    if (!m_argumentSpace)
        return;
    const int page = mode == TextArgument ? 1 : mode == ProductArgument ? 2 : 0;
    // Going from one product category to another keeps the page, so nothing is animated.
    if (m_argumentSpace->currentIndex() == page)
        return;
    m_argumentSpace->setCurrentIndex(page);
    // The new argument control pushes in from the top.
    if (!m_argumentSpace->isVisible())
        return;
    QWidget *shown = m_argumentSpace->currentWidget();
    // The animation is a child of the page it moves, so it cannot outlive it; DeleteWhenStopped
    // frees it once its 200 ms are over. With a height of 24 the page slides from -24 down to 0.
    auto *push = new QPropertyAnimation(shown, "pos", shown);
    push->setDuration(200);
    push->setStartValue(QPoint(0, -m_argumentSpace->height()));
    push->setEndValue(QPoint(0, 0));
    push->setEasingCurve(QEasingCurve::OutCubic);
    push->start(QAbstractAnimation::DeleteWhenStopped);
}

// Serves both the field's own signal and calls from code. While the user types, the field already
// holds the text and is left alone, which keeps the cursor where it is.
void OfficeStatsSearchTableViewController::setArgumentString(const std::optional<QString> &typed)
{
    m_argumentString = typed;
    if (m_argumentField && m_argumentField->text() != typed.value_or(QString())) {
        // Without the blocker, setText would send textChanged, come back into this method and
        // search twice.
        const QSignalBlocker blocker(m_argumentField);
        m_argumentField->setText(typed.value_or(QString()));
    }
    performSearch();
}

// No product selects the item with tag 0. The number is kept when the category changes, so it is
// there again when a product category returns.
void OfficeStatsSearchTableViewController::setArgumentNumber(const std::optional<qint64> &productID)
{
    m_argumentNumber = productID;
    if (m_productButton)
        m_productButton->selectItemWithTag(productID.value_or(0));
    performSearch();
}

// As with the product, no staff ID selects the item with tag 0, and the search then runs without a
// doctor.
void OfficeStatsSearchTableViewController::setStaffID(const std::optional<qint64> &staffID)
{
    m_staffID = staffID;
    if (m_staffButton)
        m_staffButton->selectItemWithTag(staffID.value_or(0));
    performSearch();
}

// The buttons show the new dates before the search that uses them starts.
void OfficeStatsSearchTableViewController::dateRangeDidChange()
{
    showDates();
    performSearch();
}

// Gives the date range a lower end, the first day of 1970.
std::optional<QDateTime> OfficeStatsSearchTableViewController::earliestRangeDate() const
{
    return DateAdditions::corvanFirstDayOfYear(1970);
}

QString OfficeStatsSearchTableViewController::startDateString() const
{
    return DateRangePresets::startTitle(startDate(), currentLanguageCode());
}

QString OfficeStatsSearchTableViewController::endDateString() const
{
    return DateRangePresets::endTitle(endDate(), currentLanguageCode());
}

void OfficeStatsSearchTableViewController::showDates()
{
    // Dates may change before loadView has run. The start button stands for both, as the two are
    // created together.
    if (!m_startButton)
        return;
    m_startButton->setText(startDateString());
    m_endButton->setText(endDateString());
}

// Only the direction counts, not the distance: going from 0 to 1 or from 0 to 5 moves the range
// one year ahead, a smaller value moves it one year back, and the same value does nothing.
void OfficeStatsSearchTableViewController::setYearStepperValue(int value)
{
    const int old = std::exchange(m_yearStepperValue, value);
    if (old > value)
        stepBackOneYear();
    else if (old < value)
        stepAheadOneYear();
}

// Starts the chosen category's query with the current arguments, or empties the list when
// something it needs is missing. The setters call it after storing their value, so it reads its
// input from the members alone.
void OfficeStatsSearchTableViewController::performSearch()
{
    if (m_loading)
        return;
    // Reset before the early returns, so that an empty list does not keep the titles or the
    // summing flag of the search before.
    m_hasValidSum = false;
    m_xTitle.clear();
    m_yTitle.clear();
    // An empty result is announced like any other, or the charts and caption would go on showing
    // the earlier search.
    const auto empty = [this] {
        setViewQuery(std::shared_ptr<QDQuery>());
        showColumns();
        emit searchChanged();
    };
    const Category *category = categoryOf(m_category);
    CorvanQueries *queries = queriesInstance();
    if (!category || !queries)
        return empty();
    // Trimming only decides whether there is anything to look for: three spaces give an empty
    // list, while " gel" is searched with its space.
    if (m_searchViewMode == TextArgument && m_argumentString.value_or(QString()).trimmed().isEmpty())
        return empty();
    // A product category without a product gives an empty list rather than figures for all
    // products.
    if (m_searchViewMode == ProductArgument && m_argumentNumber.value_or(0) < 1)
        return empty();
    Arguments arguments;
    if (m_staffID.value_or(0) >= 1)
        arguments.doctor = qint32(*m_staffID);
    // Passed on whenever a product is stored, even if the category has no use for it; the queries
    // of such categories do not read it.
    if (m_argumentNumber.value_or(0) >= 1)
        arguments.product = qint32(*m_argumentNumber);
    // Only the days go into the query; the time of day is dropped.
    arguments.start = startDate().date();
    arguments.end = endDate().date();
    // The text as typed: spaces around a word are searched for.
    arguments.text = m_argumentString;
    arguments.label = [this](const char *key) { return text(key); };
    // Titles, chart and flag are set ahead of setViewQuery: rows arriving from the new query lead
    // to searchChanged, and its listeners read these members.
    m_xTitle = text(category->xTitle);
    m_yTitle = text(category->yTitle);
    m_preferredGraphType = category->chart;
    m_hasValidSum = category->sum;
    setViewQuery(category->query(*queries, arguments));
    // Only the titles follow the category here: sorting the rows of the
    // search before again, and charting them, would be thrown away when
    // this one's arrive.
    showColumns();
    // Lets listeners take up the new titles without waiting for the rows, whose arrival is
    // announced through the connection made in loadView.
    emit searchChanged();
}

// The search starts from 0, so the result is never above it: values 3 and 8 give 0, while -5 and 3
// give -5. Values are compared as doubles, but the row's own QVariant is returned, so a Decimal
// keeps its exact amount.
QVariant OfficeStatsSearchTableViewController::minimumValueOnYCoordinate() const
{
    QVariant minimum(qint64(0));
    double least = 0;
    for (const auto &object : controllerArrangedObjects()) {
        const QVariant value = static_cast<const Row &>(*object).yAxisValue();
        if (!Row::isNumber(value))
            continue;
        const double number = Row::isDecimal(value) ? value.value<Decimal>().toDouble() : value.toDouble();
        if (number < least) {
            least = number;
            minimum = value;
        }
    }
    return minimum;
}

// The counterpart of the minimum, also starting from 0: 4 and 9 give 9, while -5 and -2 give 0.
// Rows without a number are passed over.
QVariant OfficeStatsSearchTableViewController::maximumValueOnYCoordinate() const
{
    QVariant maximum(qint64(0));
    double most = 0;
    for (const auto &object : controllerArrangedObjects()) {
        const QVariant value = static_cast<const Row &>(*object).yAxisValue();
        if (!Row::isNumber(value))
            continue;
        const double number = Row::isDecimal(value) ? value.value<Decimal>().toDouble() : value.toDouble();
        if (number > most) {
            most = number;
            maximum = value;
        }
    }
    return maximum;
}

// Without rows, or in a category that must not be added up, this is a valid 0 and not an invalid
// QVariant. Callers who need to tell that from a real total of 0 have to ask hasValidSumOfYValues.
QVariant OfficeStatsSearchTableViewController::totalSumOfValuesOnYCoordinate() const
{
    const KRDataObjectList &rows = controllerArrangedObjects();
    if (!m_hasValidSum || rows.isEmpty())
        return QVariant(qint64(0));
    // The last row's value settles the kind of the sum. Money is added as Decimal, so cents do not
    // pick up rounding errors, and a row of another kind is left out.
    const QVariant last = static_cast<const Row &>(*rows.last()).yAxisValue();
    if (Row::isDecimal(last)) {
        Decimal sum;
        for (const auto &object : rows) {
            const QVariant value = static_cast<const Row &>(*object).yAxisValue();
            if (Row::isDecimal(value))
                sum += value.value<Decimal>();
        }
        return QVariant::fromValue(sum);
    }
    if (Row::isNumber(last)) {
        qint64 sum = 0;
        for (const auto &object : rows) {
            const QVariant value = static_cast<const Row &>(*object).yAxisValue();
            // Decimals among whole numbers lose their fraction before they are added.
            if (Row::isNumber(value))
                sum += Row::isDecimal(value) ? qint64(value.value<Decimal>().toDouble()) : value.toLongLong();
        }
        return QVariant(sum);
    }
    return QVariant(qint64(0));
}

void OfficeStatsSearchTableViewController::showDatePicker(QWidget *sender, bool start)
{
    if (!sender)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, false);
    // The popover is shared by both date buttons, so it is given the right date each time before
    // it opens.
    m_datePopover->setDateValue(start ? startDate() : endDate());
    // The answer comes after this method has returned, perhaps when the controller is gone; the
    // guarded pointer is then null and the callback does nothing.
    QPointer<OfficeStatsSearchTableViewController> self(this);
    m_datePopover->popInAttachedToCenterOfView(sender, [self, start](int code) {
        // A code of 0 leaves the dates as they were.
        if (!self || code == 0)
            return;
        if (start)
            self->setStartDate(self->m_datePopover->selectedDate());
        else
            self->setEndDate(self->m_datePopover->selectedDate());
    });
}

void OfficeStatsSearchTableViewController::refreshInterface()
{
    KRTableViewController::refreshInterface();
    performSearch();
}

// The base class resets its part first, then the search runs again with the category, doctor and
// period still stored here.
void OfficeStatsSearchTableViewController::resetPanel()
{
    KRTableViewController::resetPanel();
    performSearch();
}

void OfficeStatsSearchTableViewController::loadSortButton()
{
    if (!m_sortButton)
        return;
    // Read before the menu is filled. No key so far means the first filling; later calls, made
    // when the language is set, leave the user's order alone.
    const bool first = m_sortButton->selectedSortingKey().isEmpty();
    // The value column sorts by yAxisValue and not by the text shown: as text, "10" would come
    // before "9". The labels sort by their unaccented form with a comparison that follows the
    // language.
    ContactListBar::fill(this, m_sortButton,
                         {{text("xAxisHeaderTitle"), QStringLiteral("unaccentedXAxisString"),
                           KRSortDescriptor::Comparison::LocalizedStandard},
                          {text("yAxisHeaderTitle"), QStringLiteral("yAxisValue")}});
    if (first) {
        // Largest y value first: the charts draw the largest points.
        m_sortButton->selectItemWithSortingKey(QStringLiteral("yAxisValue"));
        // The direction is set after the key and before the descriptors are read, so that they
        // carry both.
        m_sortButton->setSortDirectionDescending();
        if (const auto descriptors = m_sortButton->sortDescriptors())
            setSortDescriptors(*descriptors);
    }
}

void OfficeStatsSearchTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // Compared before the base class stores the new code; afterwards the two would be equal.
    const bool changed = languageCode != currentLanguageCode();
    KRTableViewController::setCurrentLanguageCode(languageCode);
    // Before the table exists only the code is stored; loadView calls this method again to fill in
    // the titles.
    if (!tableView())
        return;
    showColumns();
    DateRangePresets::retitle(view()->findChild<QComboBox *>(QStringLiteral("statsPresets")),
                              currentLanguageCode());
    loadSortButton();
    showDates();
    // loadView passes the code already in force, so its call skips this part; the items are loaded
    // there.
    if (changed && m_categoryButton) {
        // The categories' names and the rows' labels follow the language.
        m_categoryButton->loadOfficeStatsSearchCategoryTypeItems();
        // Filling the menu anew replaces its items, so the stored category is selected again.
        if (m_category)
            m_categoryButton->selectItemWithTag(*m_category);
        performSearch();
    }
}

// The columns show the text forms of both values under the titles of the last search, which are
// empty when that search could not run.
void OfficeStatsSearchTableViewController::showColumns()
{
    if (!tableView())
        return;
    setColumns({{QStringLiteral("x"), m_xTitle, QStringLiteral("xAxisString")},
                {QStringLiteral("y"), m_yTitle, QStringLiteral("yAxisString")}});
}

QList<Predicate> OfficeStatsSearchTableViewController::predicateTemplates() const
{
    // Built once and shared by all lists of this kind, which works because it names properties and
    // no translated text.
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.xAxisString", "self.yAxisString"});
    return templates;
}
