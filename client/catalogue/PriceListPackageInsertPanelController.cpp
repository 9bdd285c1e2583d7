/*
 * Builds the sheet for a new package, keeps its draft in memory and inserts it on accept. Typing
 * and the group picker change the draft through the two setters, and refreshFields() then copies
 * the draft back into the widgets. canAccept() is worked out from the draft's name each time, so
 * the methods that change the name compare it before and after to know when to emit
 * canAcceptChanged(). The draft can exist before the window does, which is why the widget code
 * checks its pointers first.
 */
#include "catalogue/PriceListPackageInsertPanelController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/PriceListPackageGroupPickerPopoverController.h"
#include "catalogue/PriceListPackageGroupPickerViewController.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PermissionRefusal.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QDebug>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PriceListPackageGroupPickerPopoverController *
PriceListPackageInsertPanelController::groupPickerPopoverController() const
{
    return m_groupPopover;
}

PriceListPackageInsertPanelController::PriceListPackageInsertPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PriceListPackageInsertPanelController::~PriceListPackageInsertPanelController() = default;

void PriceListPackageInsertPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PriceListPackageInsertPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 16);
    auto *form = new QFormLayout;
    m_nameLabel = new QLabel(panel);
    m_nameTextField = new QLineEdit(panel);
    m_nameTextField->setObjectName(QStringLiteral("priceListPackageNameField"));
    m_nameTextField->setMinimumWidth(260);
    form->addRow(m_nameLabel, m_nameTextField);
    // The button names the chosen group or asks for one.
    m_groupingButton = new QPushButton(panel);
    m_groupingButton->setObjectName(QStringLiteral("priceListPackageGroupingButton"));
    form->addRow(QString(), m_groupingButton);
    layout->addLayout(form);
    // The order matters: saveToDatabase() runs only with an acceptable name, and a failed save
    // leaves the sheet open with the draft intact.
    addSheetButtons(layout, [this] {
        if (canAccept() && saveToDatabase())
            closeWithCode(1);
    });
    // textEdited fires for the user's typing only, so the setText() in refreshFields() does not
    // come back here as an edit.
    connect(m_nameTextField, &QLineEdit::textEdited, this,
            &PriceListPackageInsertPanelController::setPriceListPackageName);
    connect(m_groupingButton, &QPushButton::clicked, this,
            [this] { showPriceListPackageGroupingPickerPopover(m_groupingButton); });
}

void PriceListPackageInsertPanelController::setUp()
{
    // The draft is reset on the first set-up only; later calls leave what has been entered.
    if (setUpOnce())
        resetPanel();
}

void PriceListPackageInsertPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    setTitle(text("newPriceListPackageTitle"));
    // The title above can be set without widgets, but the labels exist only after loadWindow().
    if (!m_nameLabel)
        return;
    window()->setWindowTitle(text("newPriceListPackageTitle"));
    m_nameLabel->setText(text("nameLabel") + QLatin1Char(':'));
    refreshFields();
}

void PriceListPackageInsertPanelController::setPriceListPackageName(const QString &name)
{
    // Taken before the name changes, so the signal goes out only when the answer flips: "A" to
    // "AB" emits nothing, "A" to an empty name does.
    const bool could = canAccept();
    m_priceListPackage.name = name;
    refreshFields();
    if (could != canAccept())
        emit canAcceptChanged();
}

void PriceListPackageInsertPanelController::setPriceListPackageGroup(
    const std::optional<CorvanPriceListPackageGroup> &group)
{
    m_priceListPackageGroup = group;
    refreshFields();
}

bool PriceListPackageInsertPanelController::canAccept() const
{
    // Spaces and tabs only: a name of line ends passes here and is refused
    // by the validation, which trims them too.
    const std::optional<QString> trimmed =
        CorvanStringAdditions::corvanNomalizedStringFromString(m_priceListPackage.name);
    // Fails both for a missing name and for one with nothing left after trimming.
    return trimmed && !trimmed->isEmpty();
}

QColor PriceListPackageInsertPanelController::nameLabelColor() const
{
    return canAccept() ? QColor() : CorvanColors::corvanLabelMissingEssentialDataColor();
}

QString PriceListPackageInsertPanelController::groupingButtonTitle() const
{
    // A group without a name is still kept as the choice; only the button falls back to the
    // prompt.
    if (m_priceListPackageGroup && m_priceListPackageGroup->name)
        return *m_priceListPackageGroup->name;
    return text("selectGroupingTitle");
}

void PriceListPackageInsertPanelController::refreshFields()
{
    if (!m_nameTextField)
        return;
    const QString name = m_priceListPackage.name.value_or(QString());
    // Writing the same text again would move the cursor to the end while the user types in the
    // middle of the name.
    if (m_nameTextField->text() != name)
        m_nameTextField->setText(name);
    CorvanColors::markMissingEssentialData(m_nameLabel, !canAccept());
    m_groupingButton->setText(groupingButtonTitle());
}

void PriceListPackageInsertPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // Read before the draft is replaced, for the comparison further down.
    const bool could = canAccept();
    m_priceListPackage = CorvanPriceListPackage();
    // The default name is taken in the language current at the reset; a later language change does
    // not translate it.
    m_priceListPackage.name = text("defaultPriceListPackageName");
    m_priceListPackageGroup.reset();
    refreshFields();
    if (could != canAccept())
        emit canAcceptChanged();
    // With the whole default name selected, the first key typed replaces it.
    if (m_nameTextField) {
        m_nameTextField->setFocus();
        m_nameTextField->selectAll();
    }
}

void PriceListPackageInsertPanelController::showPriceListPackageGroupingPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    // The picker is made on first use and kept, so its options need setting only once. The
    // QPointer turns null if the picker is destroyed, and the next call then makes a new one.
    if (!m_groupPopover) {
        m_groupPopover = new PriceListPackageGroupPickerPopoverController(this);
        m_groupPopover->priceListPackageGroupPickerViewController()->setCanCancelValue(true);
        m_groupPopover->priceListPackageGroupPickerViewController()->setCanSelectNilValue(true);
    }
    // No row is preselected: the picker opens as it last closed.
    m_groupPopover->popInAttachedToCenterOfView(sender, [this](int returnCode) {
        // Other return codes leave the group as it was. An accept without a selection clears it,
        // since the picker may return no group.
        if (returnCode == KRPopoverController::Accept && m_groupPopover)
            setPriceListPackageGroup(m_groupPopover->selectedPriceListPackageGroup());
    });
}

bool PriceListPackageInsertPanelController::saveToDatabase()
{
    // Checked before anything is validated or written.
    if (!CatalogueHost::shared().rights().editOfficePriceList) {
        refuseWithoutPermission(text("invalidPermissionsToModifyPriceLists"));
        return false;
    }
    // A fresh record is filled instead of writing the draft itself, so only the name and the group
    // ID reach the insert.
    CorvanPriceListPackage package;
    // The name as typed (the trimming serves the checks only) and the group.
    package.name = m_priceListPackage.name;
    package.priceListPackageGroupID = m_priceListPackageGroup ? m_priceListPackageGroup->rowID : std::nullopt;
    // Stops before the insert; the draft stays as entered.
    if (!RecordValidation::validate(package))
        return false;
    QDError error;
    CorvanQueries *queries = queriesInstance();
    // Without a data layer nothing is tried, and the empty result takes the same failure path as a
    // refused insert.
    const std::optional<CorvanPriceListPackage> inserted =
        queries ? queries->insertRowForPriceListPackage(package, &error) : std::nullopt;
    if (!inserted) {
        // The server's reason follows the usual text, so a refusal can be
        // told from a lost connection.
        QString reason = queries ? error.description() : QString();
        qWarning().noquote() << "Could not insert the price list package:" << reason;
        QString informative = text("commandCouldNotBeCompleted");
        // The blank line and the reason are added only when there is a reason; without a data
        // layer the usual text stands alone.
        if (!reason.isEmpty())
            informative += QStringLiteral("\n\n") + reason;
        AlertPresenter::shared().runModal(
            {text("executionErrorTitle"), informative, {}, AlertPresenter::Style::Warning});
        return false;
    }
    // The draft becomes the stored row, so priceListPackage() returns the package as inserted once
    // the sheet has closed.
    m_priceListPackage = *inserted;
    return true;
}
