#pragma once

#include "contacts/PersonPredicateRuleEditor.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanProduct.h"
#include "records/CorvanReferrer.h"
#include "ui/KRWindowController.h"
#include "uilists/Predicate.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QDQuery;
class QLabel;
class QPushButton;

// The panel in which staff build a patient search of their own: a rule
// editor of conditions (all or any of them), compiled at every change into a
// person search (PersonPredicateCompiler) held as currentQuery.
//
// The patient search list takes the shared instance, calls resetPanel, runs
// it as a sheet and, when the sheet ends (accepted or cancelled), takes
// currentQuery as its live query; the panel itself never starts it. A null
// currentQuery means the rows make no query: the panel shows "Invalid Query".
// The rows stay from one showing to the next (one shared panel); a change of
// language rebuilds the editor with one fresh row.
//
// The menus of diagnoses, products and referrers follow live queries of all
// rows of those tables, so they change when any workstation changes them.
class PersonPredicateEditorPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(QString validQueryMessage READ validQueryMessage NOTIFY currentQueryChanged)
    Q_PROPERTY(QImage validQueryImage READ validQueryImage NOTIFY currentQueryChanged)

public:
    explicit PersonPredicateEditorPanelController(QObject *parent = nullptr);
    ~PersonPredicateEditorPanelController() override;

    static QString windowNibIdentifier() { return QStringLiteral("PersonPredicateEditorPanelController"); }

    void setUp() override;

    PersonPredicateRuleEditor *predicateEditor() const { return m_predicateEditor; }

    // The editor's current predicate; setting it compiles it.
    const Predicate &predicate() const { return m_predicate; }
    void setPredicate(const Predicate &predicate);

    // The compiled person search, configured and not started; null when the
    // rows make no query.
    const std::shared_ptr<QDQuery> &currentQuery() const { return m_currentQuery; }

    // "checkmark_button_image" and "Valid Query" while there is a query, the
    // caution image and "Invalid Query" otherwise.
    QImage validQueryImage() const;
    QString validQueryMessage() const;

    // The rows of the three menus, in row-ID order; setting one rebuilds its
    // menu.
    const QList<CorvanReferrer> &allReferrerRows() const { return m_allReferrerRows; }
    const QList<CorvanDiagnosis> &allDiagnosisRows() const { return m_allDiagnosisRows; }
    const QList<CorvanProduct> &allProductRows() const { return m_allProductRows; }
    void setAllReferrerRows(const QList<CorvanReferrer> &rows);
    void setAllDiagnosisRows(const QList<CorvanDiagnosis> &rows);
    void setAllProductRows(const QList<CorvanProduct> &rows);

    // The menu items of the rows: one per row, titled by its name (and code),
    // "name not set" without one; the single "No Available ..." item with row
    // ID 0 for no rows.
    QList<PersonPredicateRuleEditor::MenuItem>
    rightMenuItemsFromCorvanReferrers(const QList<CorvanReferrer> &rows) const;
    QList<PersonPredicateRuleEditor::MenuItem>
    rightMenuItemsFromCorvanDiagnoses(const QList<CorvanDiagnosis> &rows) const;
    QList<PersonPredicateRuleEditor::MenuItem>
    rightMenuItemsFromCorvanProducts(const QList<CorvanProduct> &rows) const;

    // New menu queries from the current data layer, then a compilation.
    void refreshInterface() override;
    // A compilation.
    void resetPanel() override;
    // Titles in the new language; the rows are replaced by one fresh row.
    void setCurrentLanguageCode(const QString &languageCode) override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);

    // Rebuilds the editor: menus, one fresh row, the focus in its value,
    // then a compilation.
    void configurePredicateEditor();
    // Compiles predicate into currentQuery.
    void predicateChanged();

    QLabel *validQueryLabel() const { return m_validQueryLabel; }

signals:
    void currentQueryChanged();

protected:
    void loadWindow() override;

private:
    void updateValidQueryViews();

    QPointer<PersonPredicateRuleEditor> m_predicateEditor;
    QLabel *m_validQueryImageView = nullptr;
    QLabel *m_validQueryLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    Predicate m_predicate;
    QString m_configuredLanguageCode;
    bool m_configured = false;
    std::shared_ptr<QDQuery> m_currentQuery;
    std::shared_ptr<QDQuery> m_referrerQuery;
    std::shared_ptr<QDQuery> m_diagnosisQuery;
    std::shared_ptr<QDQuery> m_productQuery;
    QList<CorvanReferrer> m_allReferrerRows;
    QList<CorvanDiagnosis> m_allDiagnosisRows;
    QList<CorvanProduct> m_allProductRows;
};
