/*
 * Builds the merge window and runs a merge as one transaction, leaving the kind of record to its
 * subclass. Merge leads to mergePressed, which asks for confirmation and hands over to the
 * subclass's mergeTicked; that can come back through mergeRows with a callback that does one
 * record's part. The checks in mergeRows all run before the transaction opens, so a refusal there
 * has nothing to undo. Ticks and master are read from the subclass at each use, and
 * canAcceptChanged announces when the answer of canAccept may differ.
 */
#include "catalogue/CatalogueMergePanelController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueHost.h"
#include "database/QDTransactionScope.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/ViewSpace.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CatalogueMergePanelController::CatalogueMergePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

CatalogueMergePanelController::~CatalogueMergePanelController() = default;

void CatalogueMergePanelController::loadWindow()
{
    Window *panel = window();
    auto *layout = new QVBoxLayout(panel);
    m_slaveViewSpace = addViewSpace(layout, createChecklistView(), 1);

    auto *masterRow = new QHBoxLayout;
    m_masterButton = new QPushButton(panel);
    masterRow->addWidget(m_masterButton, 1);
    layout->addLayout(masterRow);
    connect(m_masterButton, &QPushButton::clicked, this, [this] { showMasterPopover(m_masterButton); });
    // Merge keeps the window open; Done closes it with its state.
    addSheetButtons(
        layout, [this] { mergePressed(); }, "merge", "doneLabel");
    panel->resize(460, 520);
}

QString CatalogueMergePanelController::masterButtonTitle() const
{
    const std::optional<Master> picked = master();
    if (!picked)
        return text(selectMasterKey());
    // An empty name or code counts as missing: a master with name "" and code "A1" shows "A1".
    if (picked->name && !picked->name->isEmpty())
        return *picked->name;
    if (picked->code && !picked->code->isEmpty())
        return *picked->code;
    return text("nameNotSet");
}

void CatalogueMergePanelController::masterChanged()
{
    // The button exists only once loadWindow has run; a master set earlier is still announced
    // below.
    if (m_masterButton)
        m_masterButton->setText(masterButtonTitle());
    emit canAcceptChanged();
}

bool CatalogueMergePanelController::canAccept() const
{
    const std::optional<Master> picked = master();
    if (!picked || !picked->rowID)
        return false;
    // With master 7, ticks 3 and 5 can be merged, but ticks 3 and 7 cannot, as 7 would be merged
    // into itself.
    const QList<std::optional<qint32>> ticked = tickedRowIDs();
    return !ticked.isEmpty() && !ticked.contains(picked->rowID);
}

void CatalogueMergePanelController::mergePressed()
{
    // This method is public, so it can be reached without the Merge button and asks for itself.
    if (!canAccept())
        return;
    AlertPresenter::Alert alert;
    alert.messageText = text(mergeTitleKey());
    alert.informativeText = text("dataMergeConfirmationAlert");
    alert.buttonTitles = {text("cancel"), text("merge")};
    // Cancel is the first title in the list, so FirstButtonReturn means cancel; reordering the
    // titles would invert the question.
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return;
    // The window stays open with its master and ticks; the check list shows
    // the merge through its live query.
    mergeTicked();
}

bool CatalogueMergePanelController::refusedForPermissions(bool checkPermissions)
{
    if (!checkPermissions || CatalogueHost::shared().rights().superuser)
        return false;
    CatalogueAlerts::showInvalidPermissions("invalidPermissionsToMergeData");
    Beeper::shared().beep();
    return true;
}

bool CatalogueMergePanelController::mergeRows(
    const QList<std::optional<qint32>> &rowIDs, const std::optional<qint32> &masterID, bool checkPermissions,
    const std::function<bool(CorvanQueries &queries, qsizetype index, QDError &error)> &moveOne)
{
    if (rowIDs.isEmpty())
        return false;
    // Asked once for the whole list, before anything is written.
    if (refusedForPermissions(checkPermissions))
        return false;
    if (!masterID)
        return false;
    // The whole list is checked before any write: rows 3 and 7 with master 7 are refused together,
    // and 3 stays unmerged.
    for (const std::optional<qint32> &rowID : rowIDs) {
        if (!rowID)
            return false;
        if (*rowID == *masterID) {
            AlertPresenter::Alert alert;
            alert.messageText = text("invalidSelectionTitle");
            alert.informativeText = text("mergingIntoTheSameDataIsNotAllowed");
            AlertPresenter::shared().runModal(alert);
            Beeper::shared().beep();
            return false;
        }
    }
    CorvanQueries *queries = queriesInstance();
    QDError error;
    if (!queries) {
        CatalogueAlerts::showExecutionError(error);
        return false;
    }
    bool merged = true;
    {
        // Every record of the list, or none: a failure on any of them undoes
        // those merged before it. The scope ends (rolled back) before the
        // alert, so no transaction waits on the person.
        QDTransactionScope scope(*queries);
        // The first failure ends the loop: if the second of three records fails, the third is not
        // tried and the first is rolled back.
        for (qsizetype index = 0; index < rowIDs.size(); ++index)
            if (!(merged = moveOne(*queries, index, error)))
                break;
        // A failed commit also counts as not merged, and its error reaches the alert below.
        if (merged)
            merged = scope.commit(&error);
        else
            scope.rollback();
    }
    if (!merged)
        CatalogueAlerts::showExecutionError(error);
    return merged;
}

void CatalogueMergePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text(mergeTitleKey()));
    // The title is worked out again because its fallback texts depend on the language.
    if (m_masterButton)
        m_masterButton->setText(masterButtonTitle());
}
