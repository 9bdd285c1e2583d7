#pragma once

#include "access/CorvanQueries.h"
#include "contacts/ContactAlerts.h"
#include "database/QDTypedQuery.h"
#include "ui/KRWindowController.h"
#include "ui/Window.h"
#include "validation/RecordValidation.h"

#include <QBoxLayout>

#include <memory>
#include <optional>

// The insert sheets, editors and editor popovers of the ordered set-up lists
// (appointment templates, schedule columns) are templates over a Setup class
// that names, for each kind of row:
//
//   Record, Form (a QWidget with showRecord(const Record *), applyTo(Record &),
//   retranslate() and the signal edited()), RowResult, MaximumResult;
//   InsertPanelName, EditorName: the object names of the sheet and the editor;
//   newRecord(): what a new row starts with;
//   canBeStored(record): whether the sheet and the editor may accept it;
//   maximumOrderNumber(queries), insert(queries, record);
//   rowWithID(queries, rowID), recordOf(rowResult);
//   takeDelivered(followed, stored): the newer row with the person's changes
//   of the kind's fields on top (FollowedRecordOf::take);
//   update(queries, before, after): the guarded update.
//
// RecordSetupOf.h gives the members that only call the data layer.

// The sheet that adds one row at the end of the office's order. One shared
// instance, reset by every caller before use.
template<class Setup> class RecordInsertPanelOf : public KRWindowController
{
public:
    using Record = typename Setup::Record;
    using Form = typename Setup::Form;
    using KRWindowController::KRWindowController;

    void setUp() override
    {
        if (setUpOnce())
            resetPanel();
    }
    // A new row as the kind starts it, and a new query of the greatest
    // order number.
    void resetPanel() override
    {
        KRWindowController::resetPanel();
        refreshInterface();
        setRecord(Setup::newRecord());
    }
    void refreshInterface() override
    {
        KRWindowController::refreshInterface();
        m_maxOrderNumberQuery.reset();
        if (CorvanQueries *queries = queriesInstance()) {
            m_maxOrderNumberQuery = std::make_unique<QDTypedQuery<typename Setup::MaximumResult>>(
                Setup::maximumOrderNumber(*queries));
            m_maxOrderNumberQuery->start();
        }
    }
    void setCurrentLanguageCode(const QString &languageCode) override
    {
        KRWindowController::setCurrentLanguageCode(languageCode);
        if (m_form)
            m_form->retranslate();
        showRecord();
    }

    const Record &record() const { return m_record; }
    void setRecord(const Record &record)
    {
        m_record = record;
        showRecord();
    }
    // 0 until the greatest order number is known, then one more (1 for the
    // first row).
    qint32 nextOrderNumber() const
    {
        const auto rows = m_maxOrderNumberQuery ? m_maxOrderNumberQuery->rows() : std::nullopt;
        if (!rows || rows->isEmpty())
            return 0;
        return rows->first()->max.value_or(0) + 1;
    }

    bool canAccept() const override { return Setup::canBeStored(m_record); }
    // Validates and inserts the row; a refused insert shows "Execution
    // Error" and keeps the sheet open.
    bool saveToDatabase()
    {
        m_record.orderNum = nextOrderNumber();
        if (!RecordValidation::validate(m_record))
            return false;
        CorvanQueries *queries = queriesInstance();
        if (!queries || !Setup::insert(*queries, m_record)) {
            ContactAlerts::showExecutionError();
            return false;
        }
        return true;
    }
    void acceptPressed()
    {
        if (canAccept() && saveToDatabase())
            closeWithCode(1);
    }

    Form *form() const { return m_form; }

protected:
    void loadWindow() override
    {
        Window *panel = window();
        panel->setObjectName(QString::fromLatin1(Setup::InsertPanelName));
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(20, 16, 20, 16);
        m_form = new Form(panel);
        layout->addWidget(m_form);
        addSheetButtons(layout, [this] { acceptPressed(); });
        QObject::connect(m_form, &Form::edited, this, [this] {
            m_form->applyTo(m_record);
            showRecord();
        });
    }

private:
    void showRecord()
    {
        if (m_form)
            m_form->showRecord(&m_record);
        emit canAcceptChanged();
    }

    Record m_record;
    std::unique_ptr<QDTypedQuery<typename Setup::MaximumResult>> m_maxOrderNumberQuery;
    Form *m_form = nullptr;
};
