#pragma once

#include "catalogue/CatalogueMergePanelController.h"
#include "ui/KRPopoverController.h"

#include <QList>
#include <QPointer>

#include <optional>

class CorvanQueries;
class QDError;

// What the merge windows of one kind of record share: the master chosen
// with the kind's picker, the records ticked in the kind's check list and
// the merge of records into the master, each record's part of it being the
// kind's own. Derived answers ticked(checklist) (the ticked records),
// untickAll(checklist), picked(picker) (the picker's choice) and
// tickedSignal (the check list's signal of a changed tick) as statics;
// masterRecordChanged() (which emits its signal) and moveRecord(queries,
// record, master, error) as members, to which it befriends this base.
template<class Derived, class Record, class Checklist, class Picker>
class CatalogueMergePanelOf : public CatalogueMergePanelController
{
public:
    using CatalogueMergePanelController::CatalogueMergePanelController;

    // Unticks every record and clears the master; the shell calls it each
    // time it opens the window (closing keeps the state).
    void resetMergePanel()
    {
        window();
        if (m_checklist)
            Derived::untickAll(*m_checklist);
        setMasterRecord(std::nullopt);
    }

protected:
    const std::optional<Record> &masterRecord() const { return m_master; }
    void setMasterRecord(const std::optional<Record> &record)
    {
        m_master = record;
        masterChanged();
        self().masterRecordChanged();
    }

    Checklist *checklist() const { return m_checklist; }
    Picker *picker() const { return m_picker; }

    // Merges every record of the list into the master in one transaction
    // (a savepoint inside a caller's): true only when all were merged and
    // the work stands.
    bool mergeRecords(const QList<Record> &records, const Record &master, bool checkPermissions)
    {
        QList<std::optional<qint32>> rowIDs;
        for (const Record &record : records)
            rowIDs.append(record.rowID);
        return mergeRows(rowIDs, master.rowID, checkPermissions,
                         [&](CorvanQueries &queries, qsizetype index, QDError &error) {
                             return self().moveRecord(queries, records[index], master, error);
                         });
    }

    QWidget *createChecklistView() override
    {
        m_checklist = create<Checklist>();
        m_checklist->setParent(this);
        connect(m_checklist, Derived::tickedSignal, this, [this] { tickedChanged(); });
        return m_checklist->view();
    }

    // The picker on the sender; an accepted choice becomes the master.
    void showMasterPopover(QWidget *sender) override
    {
        if (!sender)
            return;
        if (!m_picker)
            m_picker = new Picker(this);
        QPointer<CatalogueMergePanelOf> self(this);
        m_picker->popInAttachedToCenterOfView(sender, [self](int code) {
            if (self && code == KRPopoverController::Accept)
                self->setMasterRecord(Derived::picked(*self->m_picker));
        });
    }

    QList<std::optional<qint32>> tickedRowIDs() const override
    {
        QList<std::optional<qint32>> rowIDs;
        if (m_checklist)
            for (const Record &record : Derived::ticked(*m_checklist))
                rowIDs.append(record.rowID);
        return rowIDs;
    }

    std::optional<Master> master() const override
    {
        if (!m_master)
            return std::nullopt;
        return Master {m_master->rowID, m_master->name, m_master->code};
    }

    void mergeTicked() override { mergeRecords(Derived::ticked(*m_checklist), *m_master, true); }

private:
    Derived &self() { return static_cast<Derived &>(*this); }

    std::optional<Record> m_master;
    QPointer<Checklist> m_checklist;
    QPointer<Picker> m_picker;
};
