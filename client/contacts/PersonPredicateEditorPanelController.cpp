/*
 * Runs the panel around the rule editor and keeps a compiled person search in step with it. A
 * change of the rows goes through setPredicate to predicateChanged, which compiles a new query,
 * refreshes the status line and emits currentQueryChanged. The menus take another path:
 * refreshInterface starts three live queries, queryDidUpdate turns their results into records, and
 * the setAll...Rows methods keep these and pass them to the editor. The kept rows let
 * configurePredicateEditor fill the menus again after a change of language without waiting for the
 * queries.
 */
#include "contacts/PersonPredicateEditorPanelController.h"

#include "access/CorvanDiagnosisResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanReferrerResult.h"
#include "contacts/PersonPredicateCompiler.h"
#include "database/QDQuery.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uiimages/ImageResources.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int StatusImageSize = 16;

// Reads one record from each result through the given member function. A result of another class,
// or one without a record, is left out, and a query that has no results gives an empty list.
template<class ResultClass, class Record>
QList<Record> recordsOf(const QDQuery &query, const std::optional<Record> &(ResultClass::*record)() const)
{
    QList<Record> records;
    const std::optional<QDResultList> results = query.results();
    if (!results)
        return records;
    for (const std::shared_ptr<QDResult> &result : *results) {
        const auto *row = dynamic_cast<const ResultClass *>(result.get());
        if (row && (row->*record)())
            records.append(*(row->*record)());
    }
    return records;
}

QImage styleImage(QStyle::StandardPixmap which)
{
    QStyle *style = QApplication::style();
    return style ? style->standardIcon(which).pixmap(StatusImageSize, StatusImageSize).toImage() : QImage();
}

} // namespace

PersonPredicateEditorPanelController::PersonPredicateEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PersonPredicateEditorPanelController::~PersonPredicateEditorPanelController() = default;

void PersonPredicateEditorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(windowNibIdentifier());
    panel->resize(760, 360);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);

    auto *scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);
    // Made without a parent: setWidget below hands it to the scroll area, which deletes it. The
    // QPointer member then turns null, which is why other methods test it.
    m_predicateEditor = new PersonPredicateRuleEditor;
    m_predicateEditor->setContentsMargins(8, 8, 8, 8);
    scroll->setWidget(m_predicateEditor);
    layout->addWidget(scroll, 1);

    auto *bottom = new QHBoxLayout;
    m_validQueryImageView = new QLabel(panel);
    m_validQueryImageView->setFixedSize(StatusImageSize, StatusImageSize);
    m_validQueryLabel = plainLabel(panel);
    m_validQueryLabel->setObjectName(QStringLiteral("validQueryLabel"));
    bottom->addWidget(m_validQueryImageView);
    bottom->addWidget(m_validQueryLabel);
    bottom->addStretch(1);
    addSheetButtons(bottom);
    layout->addLayout(bottom);

    // Every change of the rows, typing included, compiles at once.
    connect(m_predicateEditor, &PersonPredicateRuleEditor::rowsChanged, this,
            [this] { setPredicate(m_predicateEditor->predicate()); });
}

void PersonPredicateEditorPanelController::setUp()
{
    if (isSetUp())
        return;
    KRWindowController::setUp();
    updateValidQueryViews();
}

// Compiles even when the predicate equals the last one. The editor's rows are not changed to
// match, so the next change of a row replaces a predicate set from elsewhere.
void PersonPredicateEditorPanelController::setPredicate(const Predicate &predicate)
{
    m_predicate = predicate;
    predicateChanged();
}

QImage PersonPredicateEditorPanelController::validQueryImage() const
{
    if (m_currentQuery) {
        const QImage checkmark = ImageResources::imageNamed(QStringLiteral("checkmark_button_image"));
        return checkmark.isNull() ? styleImage(QStyle::SP_DialogApplyButton) : checkmark;
    }
    return styleImage(QStyle::SP_MessageBoxWarning);
}

QString PersonPredicateEditorPanelController::validQueryMessage() const
{
    return text(m_currentQuery ? "queryValidTitle" : "queryNotValidTitle");
}

// The rows are kept even without an editor. With one, new items can make a line lose its chosen
// row, and the editor then reports a change that compiles the predicate again before this method
// returns.
void PersonPredicateEditorPanelController::setAllReferrerRows(const QList<CorvanReferrer> &rows)
{
    m_allReferrerRows = rows;
    if (m_predicateEditor)
        m_predicateEditor->setMenuItems(PredicateEditorKeyPathObject::Menu::Referrers,
                                        rightMenuItemsFromCorvanReferrers(rows));
}

void PersonPredicateEditorPanelController::setAllDiagnosisRows(const QList<CorvanDiagnosis> &rows)
{
    m_allDiagnosisRows = rows;
    if (m_predicateEditor)
        m_predicateEditor->setMenuItems(PredicateEditorKeyPathObject::Menu::Diagnoses,
                                        rightMenuItemsFromCorvanDiagnoses(rows));
}

void PersonPredicateEditorPanelController::setAllProductRows(const QList<CorvanProduct> &rows)
{
    m_allProductRows = rows;
    if (m_predicateEditor)
        m_predicateEditor->setMenuItems(PredicateEditorKeyPathObject::Menu::Products,
                                        rightMenuItemsFromCorvanProducts(rows));
}

namespace {

// One item per row, "name not set" for a row without a title; the single
// "No Available ..." item, standing for row ID 0, for no rows.
template<class Record, class TitleOf>
QList<PersonPredicateRuleEditor::MenuItem> menuItems(const QList<Record> &rows, TitleOf titleOf,
                                                     const QString &notSet, const QString &noneAvailable)
{
    QList<PersonPredicateRuleEditor::MenuItem> items;
    for (const Record &row : rows) {
        const std::optional<QString> title = titleOf(row);
        // The row ID goes along as the item's value, so rows with the same title, or with none,
        // can still be told apart; a row without an ID gets 0.
        items.append({title && !title->isEmpty() ? *title : notSet, row.rowID.value_or(0)});
    }
    if (items.isEmpty())
        items.append({noneAvailable, 0});
    return items;
}

} // namespace

QList<PersonPredicateRuleEditor::MenuItem>
PersonPredicateEditorPanelController::rightMenuItemsFromCorvanReferrers(
    const QList<CorvanReferrer> &rows) const
{
    return menuItems(
        rows,
        [](const CorvanReferrer &referrer) {
            return std::optional<QString>(
                KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(referrer));
        },
        text("nameNotSet"), text("noAvailableReferrers"));
}

QList<PersonPredicateRuleEditor::MenuItem>
PersonPredicateEditorPanelController::rightMenuItemsFromCorvanDiagnoses(
    const QList<CorvanDiagnosis> &rows) const
{
    return menuItems(
        rows,
        [](const CorvanDiagnosis &diagnosis) {
            // No language: the row's own name, beside its code.
            return KRDataToString::nameAndCodeForCorvanDiagnosis(diagnosis, diagnosis.name);
        },
        text("nameNotSet"), text("noAvailableDiagnosis"));
}

QList<PersonPredicateRuleEditor::MenuItem>
PersonPredicateEditorPanelController::rightMenuItemsFromCorvanProducts(const QList<CorvanProduct> &rows) const
{
    return menuItems(
        rows,
        [](const CorvanProduct &product) {
            return KRDataToString::nameAndCodeForCorvanProduct(product, product.name);
        },
        text("nameNotSet"), text("noAvailableProducts"));
}

void PersonPredicateEditorPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    // Each member is set before its query starts, because queryDidUpdate recognises a query by
    // comparing it with them. Without a data layer all three become null and the menus keep their
    // last items.
    m_referrerQuery = queries ? queries->allReferrerRows() : nullptr;
    m_diagnosisQuery = queries ? queries->allDiagnosisRows() : nullptr;
    m_productQuery = queries ? queries->allProductRows() : nullptr;
    for (const std::shared_ptr<QDQuery> &query : {m_referrerQuery, m_diagnosisQuery, m_productQuery}) {
        if (!query)
            continue;
        query->addListener(this, &PersonPredicateEditorPanelController::queryDidUpdate);
        query->start();
    }
    // The last compiled query came from the earlier data layer, so it is made anew, or becomes
    // null without one.
    predicateChanged();
}

// Compiles the kept predicate anew and leaves the rows alone. The panel then holds another query
// object and does not alter the one handed out before.
void PersonPredicateEditorPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    predicateChanged();
}

void PersonPredicateEditorPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // The rows are rebuilt for a new language only; the same one again
    // keeps what staff built.
    if (!m_configured || languageCode != m_configuredLanguageCode) {
        // Until the editor has been configured once, m_configured stays false and each call tries
        // again, even with an unchanged code.
        m_configuredLanguageCode = languageCode;
        configurePredicateEditor();
    }
    updateValidQueryViews();
}

// An update from a query that refreshInterface has since replaced matches none of the three
// members and is ignored.
void PersonPredicateEditorPanelController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // A null query would equal a menu query that is null and then be dereferenced below.
    if (!query)
        return;
    // A run that failed leaves the menu with its "No Available ..." item.
    if (query == m_referrerQuery)
        setAllReferrerRows(recordsOf(*query, &CorvanReferrerResult::referrer));
    else if (query == m_diagnosisQuery)
        setAllDiagnosisRows(recordsOf(*query, &CorvanDiagnosisResult::diagnosis));
    else if (query == m_productQuery)
        setAllProductRows(recordsOf(*query, &CorvanProductResult::product));
}

void PersonPredicateEditorPanelController::configurePredicateEditor()
{
    if (!m_predicateEditor) {
        qWarning("No Predicate Editor");
        return;
    }
    // The order matters: the strings come first because the fresh row takes its labels from them,
    // and the menus are in place before removeAllRows builds that row. The items are made again
    // from the kept rows since titles such as "name not set" are in the panel's language.
    m_predicateEditor->retranslate(sharedLocalizedStrings());
    m_predicateEditor->setMenuItems(PredicateEditorKeyPathObject::Menu::Diagnoses,
                                    rightMenuItemsFromCorvanDiagnoses(m_allDiagnosisRows));
    m_predicateEditor->setMenuItems(PredicateEditorKeyPathObject::Menu::Products,
                                    rightMenuItemsFromCorvanProducts(m_allProductRows));
    m_predicateEditor->setMenuItems(PredicateEditorKeyPathObject::Menu::Referrers,
                                    rightMenuItemsFromCorvanReferrers(m_allReferrerRows));
    m_configured = true;
    m_predicateEditor->removeAllRows();
    if (QWidget *field = m_predicateEditor->firstValueField())
        field->setFocus();
    resetPanel();
}

void PersonPredicateEditorPanelController::predicateChanged()
{
    // Assigned before the views and the signal, as both the status text and the listeners read
    // m_currentQuery. The signal goes out at each compilation, even when the query was null before
    // and still is.
    m_currentQuery = PersonPredicateCompiler::compile(m_predicate, queriesInstance());
    updateValidQueryViews();
    emit currentQueryChanged();
}

void PersonPredicateEditorPanelController::updateValidQueryViews()
{
    // loadWindow makes the image view before the label, so testing the label covers both.
    if (!m_validQueryLabel)
        return;
    m_validQueryLabel->setText(validQueryMessage());
    m_validQueryImageView->setPixmap(QPixmap::fromImage(validQueryImage()));
}
