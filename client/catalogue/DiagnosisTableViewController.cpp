#include "catalogue/DiagnosisTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/DiagnosisInsertPanelController.h"
#include "catalogue/LocalizedDiagnosisNamePanelController.h"
#include "catalogue/LocalizedDiagnosisNameTableViewController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include <QWidget>

DiagnosisTableViewController::DiagnosisTableViewController(QObject *parent)
    : CatalogueListOf(parent)
{ }

DiagnosisTableViewController::~DiagnosisTableViewController() = default;

void DiagnosisTableViewController::refreshInterface()
{
    CatalogueListOf::refreshInterface();
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedSummarizedDiagnosisData());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void DiagnosisTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(this, controls().sortButton,
                                        {{"nameLabel", "unaccentedCorvanDiagnosisName", true},
                                         {"codeLabel", "unaccentedCorvanDiagnosisCode", true},
                                         {"rowIDLabel", "rowID", false}});
}

QList<Predicate> DiagnosisTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = [] {
        QList<Predicate> list;
        for (const char *key : {"nameString", "codeString", "localizedDiagnosisString"})
            list << Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(key)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive);
        return list;
    }();
    return templates;
}

std::optional<CorvanDiagnosis> DiagnosisTableViewController::selectedDiagnosis() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    return row ? cast(row)->corvanDiagnosis() : std::nullopt;
}

QList<KRTableColumn> DiagnosisTableViewController::columnsForFlags() const
{
    QList<KRTableColumn> columns = {
        {QStringLiteral("name"), ShortcutListSupport::text(this, "nameLabel"), QStringLiteral("nameString")},
        {QStringLiteral("code"), ShortcutListSupport::text(this, "codeLabel"), QStringLiteral("codeString")}};
    if (showLocalizationString())
        columns.append({QStringLiteral("localized"), ShortcutListSupport::text(this, "languageLabel"),
                        QStringLiteral("localizedDiagnosisString")});
    return columns;
}

QStringList DiagnosisTableViewController::multiLineKeys() const
{
    return showLocalizationString() ? QStringList {QStringLiteral("localizedDiagnosisString")}
                                    : QStringList();
}

void DiagnosisTableViewController::addButtonPressed(QWidget *sender)
{
    auto *sheet = KRWindowController::sharedInstance<DiagnosisInsertPanelController>();
    sheet->resetPanel();
    sheet->runModalSheetForWindow(sender ? sender->window() : nullptr);
}

void DiagnosisTableViewController::showLocalizationPanel(QWidget *sender)
{
    std::shared_ptr<KRDataObject> row = dataObjectRepresentingTableRowViewOrSubview(sender);
    if (!row)
        row = selectedDataObject();
    if (!sender || !row || !row->rowID() || cast(row)->localizationButtonHidden())
        return;
    auto *panel = KRWindowController::sharedInstance<LocalizedDiagnosisNamePanelController>();
    panel->localizedDiagnosisNameTableViewController()->setCurrentDiagnosis(cast(row)->corvanDiagnosis());
    panel->runModalSheetForWindow(sender->window());
}
