#pragma once

#include "access/CorvanQueries.h"
#include "contacts/ContactAlerts.h"
#include "database/QDTypedQuery.h"
#include "scheduling/ScheduleSetupForms.h"
#include "ui/KRViewController.h"
#include "validation/RecordValidation.h"

#include <QBoxLayout>
#include <QPushButton>

#include <memory>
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

    explicit RecordEditorOf(QObject *parent = nullptr)
        : KRViewController(parent)
    {
        setRespondsToDatabaseUpdates(true);
    }

    void refreshInterface() override
    {
        KRViewController::refreshInterface();
        setCurrentRecord(m_current);
    }
    void resetPanel() override
    {
        KRViewController::resetPanel();
        setCurrentRecord(std::nullopt);
    }
    void setCurrentLanguageCode(const QString &languageCode) override
    {
        KRViewController::setCurrentLanguageCode(languageCode);
        if (!m_form)
            return;
        m_form->retranslate();
        m_acceptButton->setText(ScheduleSetupForms::text("ok"));
        m_cancelButton->setText(ScheduleSetupForms::text("cancel"));
        showRecord();
    }

    const std::optional<Record> &currentRecord() const { return m_current; }
    // Another row (or a changed one) drops what the person changed; the
    // row is then followed live.
    void setCurrentRecord(const std::optional<Record> &record)
    {
        const bool same = record && m_current && *record == *m_current;
        m_current = record;
        if (!same) {
            m_fetched.reset();
            m_edited.reset();
        }
        m_viewQuery.reset();
        CorvanQueries *queries = queriesInstance();
        if (record && record->rowID && queries) {
            m_viewQuery = std::make_unique<QDTypedQuery<typename Setup::RowResult>>(
                Setup::rowWithID(*queries, *record->rowID));
            QObject::connect(m_viewQuery->query().get(), &QDQuery::resultsChanged, this,
                             [this] { rowDelivered(); });
            m_viewQuery->start();
        }
        showRecord();
    }
    const std::optional<Record> &fetchedRecord() const { return m_fetched; }
    const std::optional<Record> &editedRecord() const { return m_edited; }

    bool canAccept() const override { return m_edited && Setup::canBeStored(*m_edited); }
    // Saves (nothing to write when unchanged); a refused update shows
    // "Execution Error" and keeps the editor open.
    bool saveChangesToDatabase()
    {
        if (!m_edited || !m_fetched)
            return false;
        if (!RecordValidation::validate(*m_edited))
            return false;
        if (*m_edited == *m_fetched)
            return true;
        CorvanQueries *queries = queriesInstance();
        const std::optional<Record> stored =
            queries ? Setup::update(*queries, *m_fetched, *m_edited) : std::nullopt;
        if (!stored) {
            ContactAlerts::showExecutionError();
            return false;
        }
        m_fetched = stored;
        m_edited = stored;
        return true;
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
        QObject::connect(m_form, &Form::edited, this, [this] {
            if (!m_edited)
                return;
            m_form->applyTo(*m_edited);
            showRecord();
        });
        QObject::connect(this, &KRViewController::canAcceptChanged, this,
                         [this] { m_acceptButton->setEnabled(canAccept()); });
        QObject::connect(m_acceptButton, &QPushButton::clicked, this, [this] { acceptPressed(); });
        QObject::connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
        view()->resize(view()->sizeHint());
    }

private:
    void rowDelivered()
    {
        const auto rows = m_viewQuery ? m_viewQuery->rows() : std::nullopt;
        if (!rows)
            return; // a failed run keeps what is shown
        Setup::takeDelivered(rows->size() == 1 ? Setup::recordOf(*rows->first()) : std::nullopt, m_fetched,
                             m_edited);
        showRecord();
    }
    void showRecord()
    {
        if (m_form)
            m_form->showRecord(m_edited ? &*m_edited : nullptr);
        emit canAcceptChanged();
    }

    std::optional<Record> m_current;
    std::optional<Record> m_fetched;
    std::optional<Record> m_edited;
    std::unique_ptr<QDTypedQuery<typename Setup::RowResult>> m_viewQuery;
    Form *m_form = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
