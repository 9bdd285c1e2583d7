/*
 * Gives a pop-up's add item the shared window for its kind of record, and afterwards reads back
 * the row ID of what was picked there. The two steps belong together: the panel returned by the
 * first is handed to the second with the same kind. A kind that neither handles, or a panel of
 * another class, yields nothing.
 */
#include "shell/ShellRowPickerPanels.h"

#include "catalogue/DiagnosisPanelController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "catalogue/ProductPanelController.h"
#include "catalogue/ProductTableViewController.h"
#include "contacts/ContactPanelController.h"
#include "interchange/KRContactManager.h"

namespace {
// The contact panel's kinds: 2 locations, 5 referrers.
constexpr quint64 LocationContactType = 2;
constexpr quint64 ReferrerContactType = 5;
} // namespace

KRWindowController *ShellRowPickerPanels::panelForKind(Kind kind)
{
    if (kind == Kind::Diagnosis)
        return KRWindowController::sharedInstance<DiagnosisPanelController>();
    if (kind == Kind::Product)
        return KRWindowController::sharedInstance<ProductPanelController>();
    if (kind != Kind::Referrer && kind != Kind::Location)
        return nullptr;
    auto *panel = KRWindowController::sharedInstance<ContactPanelController>();
    panel->window();
    // Referrers and locations share one panel, so the type is set at each request: a location
    // asked for after a referrer changes it from 5 to 2.
    panel->setContactType(kind == Kind::Referrer ? ReferrerContactType : LocationContactType);
    return panel;
}

std::optional<qint64> ShellRowPickerPanels::chosenRowID(Kind kind, KRWindowController *panel)
{
    // The catalogue windows answer the selected row of their list.
    if (kind == Kind::Diagnosis) {
        auto *diagnoses = qobject_cast<DiagnosisPanelController *>(panel);
        const std::optional<CorvanDiagnosis> diagnosis =
            diagnoses && diagnoses->diagnosisTableViewController()
                ? diagnoses->diagnosisTableViewController()->selectedDiagnosis()
                : std::nullopt;
        // Both the selection and its row ID may be absent; a diagnosis without a row ID counts as
        // no choice.
        return diagnosis && diagnosis->rowID ? std::optional<qint64>(*diagnosis->rowID) : std::nullopt;
    }
    if (kind == Kind::Product) {
        auto *products = qobject_cast<ProductPanelController *>(panel);
        const std::optional<CorvanProduct> product =
            products && products->productTableViewController()
                ? products->productTableViewController()->selectedProduct()
                : std::nullopt;
        return product && product->rowID ? std::optional<qint64>(*product->rowID) : std::nullopt;
    }
    auto *contactPanel = qobject_cast<ContactPanelController *>(panel);
    if ((kind != Kind::Referrer && kind != Kind::Location) || !contactPanel)
        return std::nullopt;
    // The shared pointer is kept in a local so that the contact lives while its raw pointer is
    // used.
    const std::shared_ptr<const CorvanContact> contact = contactPanel->currentContact();
    const std::optional<qint32> rowID = KRContactManager::rowIDForCorvanContact(contact.get());
    // Contact row IDs have 32 bits and are widened here to the 64 of the return type.
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}
