/*
 * Edits one stored row through a form, with everything specific to the row's type supplied by
 * Setup: its record, form and followed-row types, the live query, the merge, the storing rule and
 * the guarded update. m_record holds the row as fetched and as edited; form input goes into the
 * edited copy, deliveries are merged by Setup, and both paths end in showRecord(), which refills
 * the form and has the accept button re-evaluated. Accepting validates and saves the edited copy,
 * and closes the editor only on success.
 */
#pragma once

#include "access/CorvanQueries.h"
#include "contacts/ContactAlerts.h"
#include "scheduling/ScheduleSetupForms.h"
#include "ui/KRViewController.h"
#include "validation/RecordValidation.h"

#include <QBoxLayout>
#include <QPushButton>

#include <optional>

// The editor of one stored row (the Setup class: RecordInsertPanelOf.h).
// It follows the row live: a new delivery keeps what the person changed
// here and takes every other field from the row; saving writes guarded by
// the values read.
template<class Setup> class RecordEditorOf : public KRViewController
{
public:
    using Record = typename Setup::Record;
    using Form = typename Setup::Form;

    // The class has no Q_OBJECT, since moc does not support class templates; a new signal has to
    // be declared in a base class that is not a template.
    explicit RecordEditorOf(QObject *parent = nullptr)
        : KRViewController(parent)
    {
        setRespondsToDatabaseUpdates(true);
    }

    void refreshInterface() override
    {
        KRViewController::refreshInterface();
        // Passes a copy, because setCurrentRecord() takes a reference and would otherwise be
        // handed a part of the very m_record it is changing.
        setCurrentRecord(std::optional<Record>(m_record.current()));
    }
    void resetPanel() override
    {
        KRViewController::resetPanel();
        setCurrentRecord(std::nullopt);
    }
    void setCurrentLanguageCode(const QString &languageCode) override
    {
        KRViewController::setCurrentLanguageCode(languageCode);
        // The form and buttons exist only after loadView(), so an earlier language change stops
        // here.
        if (!m_form)
            return;
        m_form->retranslate();
        m_acceptButton->setText(ScheduleSetupForms::text("ok"));
        m_cancelButton->setText(ScheduleSetupForms::text("cancel"));
        showRecord();
    }

    const std::optional<Record> &currentRecord() const { return m_record.current(); }
    // Another row (or a changed one) drops what the person changed; the
    // row is then followed live (a failed run keeps what is shown).
    void setCurrentRecord(const std::optional<Record> &record)
    {
        // A record without a row ID, or a missing queries object, gets an empty query: it is shown
        // but not followed live. The showRecord() after follow() displays the row without waiting
        // for a first delivery.
        CorvanQueries *queries = queriesInstance();
        m_record.follow(record,
                        record && record->rowID && queries ? Setup::rowWithID(*queries, *record->rowID)
                                                           : QDTypedQuery<typename Setup::RowResult>(),
                        this, &Setup::recordOf, [this](const std::optional<Record> &row) {
                            Setup::takeDelivered(m_record, row);
                            showRecord();
                        });
        showRecord();
    }
    const std::optional<Record> &fetchedRecord() const { return m_record.fetched(); }
    const std::optional<Record> &editedRecord() const { return m_record.edited(); }

    bool canAccept() const override { return m_record.edited() && Setup::canBeStored(*m_record.edited()); }
    // Saves (nothing to write when unchanged); a refused update shows
    // "Execution Error" and keeps the editor open.
    bool saveChangesToDatabase()
    {
        // A missing record or a failed validation returns false before any write and without the
        // execution error, which is kept for a save that failed. A missing queries object counts
        // as such a failure, as the update then yields no record.
        const std::optional<Record> &fetched = m_record.fetched();
        const std::optional<Record> &edited = m_record.edited();
        if (!edited || !fetched)
            return false;
        if (!RecordValidation::validate(*edited))
            return false;
        CorvanQueries *queries = queriesInstance();
        if (m_record.save(*edited, [queries](const Record &read, const Record &edits) {
                return queries ? Setup::update(*queries, read, edits) : std::optional<Record>();
            }))
            return true;
        ContactAlerts::showExecutionError();
        return false;
    }
    void acceptPressed()
    {
        if (saveChangesToDatabase())
            accept(m_acceptButton);
    }

    Form *form() const { return m_form; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override
    {
        view()->setObjectName(QString::fromLatin1(Setup::EditorName));
        auto *layout = new QVBoxLayout(view());
        layout->setContentsMargins(14, 12, 14, 12);
        m_form = new Form(view());
        layout->addWidget(m_form);
        ScheduleSetupForms::addAcceptButtons(view(), layout, &m_acceptButton, &m_cancelButton);
        // The reference is to the copy inside m_record, so the input is already in place when
        // saving starts. Input that arrives while no record is set is ignored.
        QObject::connect(m_form, &Form::edited, this, [this] {
            std::optional<Record> &edited = m_record.edited();
            if (!edited)
                return;
            m_form->applyTo(*edited);
            showRecord();
        });
        QObject::connect(this, &KRViewController::canAcceptChanged, this,
                         [this] { m_acceptButton->setEnabled(canAccept()); });
        QObject::connect(m_acceptButton, &QPushButton::clicked, this, [this] { acceptPressed(); });
        QObject::connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
        view()->resize(view()->sizeHint());
    }

private:
    void showRecord()
    {
        // The form gets null when there is no record. The signal goes out even before the form
        // exists, as canAccept() depends on the record and not on the view.
        if (m_form)
            m_form->showRecord(m_record.edited() ? &*m_record.edited() : nullptr);
        emit canAcceptChanged();
    }

    typename Setup::Followed m_record;
    // Created in loadView() as a child of view(), which deletes it; null until then.
    Form *m_form = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
