/*
 * Gives a sheet three buttons that add products, price list items and packages to its list of
 * charges. A click first asks listToAddTo for a list that may be changed, then opens a picker made
 * on first use, and an accepted choice is handed to that list. The billing right and a live count
 * of products not on the price list decide together whether the product button shows. The titles
 * and that rule take effect once addChargeButtons has made the buttons.
 */
#include "quotes/QuoteChargeAddingSheet.h"

#include "access/CorvanQueries.h"
#include "catalogue/PriceListItemPickerPopoverController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "quotes/QuoteChargeListController.h"
#include "quotes/QuoteScreensHost.h"
#include "quotes/QuoteText.h"
#include "ui/Window.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

QuoteChargeAddingSheet::~QuoteChargeAddingSheet() = default;

// Asked anew at each call, so a changed right takes effect the next time the rule is applied or
// the product picker opened.
bool QuoteChargeAddingSheet::showOnlyProductsNotOnPriceList() const
{
    return !QuoteScreensHost::shared().mayModifyBilling();
}

void QuoteChargeAddingSheet::addChargeButtons(QBoxLayout *layout)
{
    auto *adding = new QHBoxLayout;
    // Each button passes itself as the sender, which is the view its picker opens at.
    const auto button = [&](const char *name, void (QuoteChargeAddingSheet::*show)(QWidget *)) {
        auto *made = new QPushButton(window());
        made->setObjectName(QString::fromLatin1(name));
        adding->addWidget(made);
        connect(made, &QPushButton::clicked, this, [this, made, show] { (this->*show)(made); });
        return made;
    };
    m_productButton = button("addProductButton", &QuoteChargeAddingSheet::showProductPickerPopover);
    m_priceListItemButton =
        button("addPriceListItemButton", &QuoteChargeAddingSheet::showProductPriceListPickerPopover);
    m_packageButton = button("addPackageButton", &QuoteChargeAddingSheet::showPackagePickerPopover);
    adding->addStretch(1);
    layout->addLayout(adding);
}

void QuoteChargeAddingSheet::setChargeButtonTitles()
{
    // The three buttons are made together, so testing one covers all.
    if (!m_productButton)
        return;
    m_productButton->setText(QuoteText::text("productLabel") + QStringLiteral("\u2026"));
    m_priceListItemButton->setText(QuoteText::text("priceListItemLabel") + QStringLiteral("\u2026"));
    m_packageButton->setText(QuoteText::text("packageLabel") + QStringLiteral("\u2026"));
}

// Replaces the query in the caller's own member. The old one is disconnected first, so that its
// late results do not run the new or the former callback, and a null query just leaves the member
// empty.
void QuoteChargeAddingSheet::followQuery(std::shared_ptr<QDQuery> &held, std::shared_ptr<QDQuery> made,
                                         std::function<void()> changed)
{
    if (held)
        disconnect(held.get(), nullptr, this, nullptr);
    held = std::move(made);
    if (!held)
        return;
    connect(held.get(), &QDQuery::resultsChanged, this, std::move(changed));
    held->registerForTableChanges();
    held->start();
}

void QuoteChargeAddingSheet::followBillingRule(CorvanQueries *queries, std::function<void()> changed)
{
    followQuery(m_productNotOnPriceListCountQuery,
                queries ? queries->typedProductNotOnPriceListCount().query() : nullptr,
                [this, changed = std::move(changed)] {
                    // The rule runs before the caller's callback, which therefore finds the
                    // product button already up to date.
                    applyBillingRule();
                    if (changed)
                        changed();
                });
    // Applied at once as well, because results come later, or not at all without queries.
    applyBillingRule();
}

void QuoteChargeAddingSheet::applyBillingRule()
{
    if (!m_productButton)
        return;
    // With the billing right the button shows whatever the count. Without it, a count of 3 shows
    // the button and a count of 0 hides it.
    const bool offered =
        !showOnlyProductsNotOnPriceList() || firstCount(m_productNotOnPriceListCountQuery, "count") > 0;
    // A product picker left open would outlast the button that opens it, so it is closed as
    // cancelled first.
    if (!offered && m_productPicker)
        m_productPicker->closeWithReturnCode(KRPopoverController::Cancel);
    m_productButton->setVisible(offered);
}

// Reads the last row. No query, no results yet and an empty result all give 0, so without the
// billing right the product button stays hidden until a count arrives.
qint64 QuoteChargeAddingSheet::firstCount(const std::shared_ptr<QDQuery> &query, const char *field)
{
    const std::optional<QDResultList> results = query ? query->results() : std::nullopt;
    if (!results || results->isEmpty())
        return 0;
    return results->last()->value(QString::fromLatin1(field)).toLongLong();
}

// Null means that nothing may be added now: the sender or the list is missing, or mayAddCharges
// refuses. The three show methods open no picker then.
QuoteChargeListController *QuoteChargeAddingSheet::listToAddTo(QWidget *sender) const
{
    QuoteChargeListController *list = chargeList();
    return sender && list && mayAddCharges() ? list : nullptr;
}

namespace {

// Opens the picker (made on first use as a child of owner) at the sender;
// an accepted choice (selected) is added to the list (add), if the list is
// still there.
template<class Picker, class Selected, class Add>
void openPicker(Picker *&picker, QObject *owner, QWidget *sender, QuoteChargeListController *list,
                Selected selected, Add add)
{
    // The pointer comes by reference, so the new picker is kept in the sheet's member and used
    // again next time.
    if (!picker)
        picker = new Picker(owner);
    Picker *shown = picker;
    // The choice is read when the picker closes, and a code of 0 adds nothing. The QPointer turns
    // null if the list is deleted while the picker is open.
    picker->popInAttachedToCenterOfView(sender, [shown, list = QPointer(list), selected, add](int code) {
        if (const auto chosen = (shown->*selected)(); code != 0 && chosen && list)
            add(*list, *chosen);
    });
}

} // namespace

void QuoteChargeAddingSheet::showProductPickerPopover(QWidget *sender)
{
    QuoteChargeListController *list = listToAddTo(sender);
    if (!list)
        return;
    // Made here and not left to openPicker, because the filter below has to be set before the
    // picker opens.
    if (!m_productPicker)
        m_productPicker = new ProductPickerPopoverController(this);
    if (ProductPickerViewController *products = m_productPicker->productPickerViewController())
        products->setShowOnlyProductsNotOnPriceList(showOnlyProductsNotOnPriceList());
    openPicker(m_productPicker, this, sender, list, &ProductPickerPopoverController::selectedProduct,
               [](QuoteChargeListController &to, const CorvanProduct &product) { to.addProduct(product); });
}

void QuoteChargeAddingSheet::showProductPriceListPickerPopover(QWidget *sender)
{
    if (QuoteChargeListController *list = listToAddTo(sender))
        openPicker(m_itemPicker, this, sender, list,
                   &PriceListItemPickerPopoverController::selectedPriceListItem,
                   [](QuoteChargeListController &to, const CorvanPriceListItem &item) {
                       to.addPriceListItem(item);
                   });
}

void QuoteChargeAddingSheet::showPackagePickerPopover(QWidget *sender)
{
    if (QuoteChargeListController *list = listToAddTo(sender))
        openPicker(m_packagePicker, this, sender, list,
                   &PriceListPackagePickerPopoverController::selectedPriceListPackage,
                   [](QuoteChargeListController &to, const CorvanPriceListPackage &package) {
                       // One chosen package adds the price list items associated with it, not a
                       // charge for the package itself.
                       to.addPriceListItemsAssociatedWithPackage(package);
                   });
}
