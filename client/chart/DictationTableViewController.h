#pragma once

#include "chart/DictationTableViewController_DataObject.h"
#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRTableViewControllerOf.h"

class QAbstractButton;

#include <functional>
#include <optional>

// The dictation pool: every dictation with its status and the staff member
// it waits for, following the database. Type 0 lists all of them, type 1
// those waiting for the logged-in staff member (all when nobody is logged
// in). Deleting a dictation asks first and leaves its history event and
// transcription alone. Main thread.
class DictationTableViewController : public KRTableViewControllerOf<DictationTableViewController_DataObject>
{
    Q_OBJECT

public:
    enum DictationType : quint64 { AllDictations = 0, MyDictations = 1 };

    explicit DictationTableViewController(QObject *parent = nullptr);
    ~DictationTableViewController() override;

    quint64 selectedDictationType() const { return m_selectedDictationType; }
    void setSelectedDictationType(quint64 type);
    std::optional<CorvanDictation> selectedDictation() const;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;
    void updateDictationPredicate();
    void deleteSelectedDictation();
    // The two buttons below the list that choose the type ("All", "Mine").
    QAbstractButton *allDictationsButton() const { return m_allButton; }
    QAbstractButton *myDictationsButton() const { return m_mineButton; }

    // The width the list needs to show every column's title and what a row
    // typically holds in full (status, staff label, creation text), and the
    // least width at which all but the creation text still show in full.
    int typicalWidth() const { return m_typicalWidth; }
    int minimumWidth() const { return m_minimumWidth; }

signals:
    void selectedDictationChanged();
    // The typical or least width changed (a change of language measures
    // the columns again).
    void widthsChanged();

protected:
    void loadView() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

private:
    void retitleColumns();
    void sizeColumnsToTypicalContent();

    quint64 m_selectedDictationType = AllDictations;
    ShortcutListSupport::ListControls m_controls;
    QAbstractButton *m_allButton = nullptr;
    QAbstractButton *m_mineButton = nullptr;
    int m_typicalWidth = 0;
    int m_minimumWidth = 0;
};
