#pragma once

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueEditorViewController.h"
#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListText.h"
#include "ui/FollowedRecordOf.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

// Renames one row of the price lists' tables (a price list, a package, a
// package group). It follows the row while open: a name typed here stays
// over a change made elsewhere, and Accept writes only a changed name,
// guarded by the row as last read, with the price-list right checked at
// the write.
//
// Derived names its row's query and update:
//   static QDTypedQuery<Result> viewQuery(CorvanQueries &, const std::optional<qint32> &rowID);
//   static std::optional<Record> recordOf(const Result &);
//   static std::optional<Record> update(CorvanQueries &, const Record &fetched,
//                                       const Record &edited, QDError *);
template<class Derived, class Record, class Result>
class CatalogueNameEditorOf : public CatalogueEditorViewController
{
public:
    const std::optional<Record> &currentRecord() const { return m_record.current(); }
    const std::optional<Record> &fetchedRecord() const { return m_record.fetched(); }
    const std::optional<Record> &editedRecord() const { return m_record.edited(); }

    void setCurrentRecord(const std::optional<Record> &record)
    {
        CorvanQueries *queries = queriesInstance();
        m_record.follow(record,
                        queries && record && record->rowID ? Derived::viewQuery(*queries, record->rowID)
                                                           : QDTypedQuery<Result>(),
                        this, &Derived::recordOf, [this](const std::optional<Record> &row) {
                            // A name typed here stays over a change made elsewhere.
                            m_record.take(row, &Record::name);
                            emit canAcceptChanged();
                            showValues();
                        });
        showValues();
    }

    void setEditedName(const QString &name)
    {
        std::optional<Record> &edited = m_record.edited();
        if (!edited)
            return;
        edited->name = name;
        emit canAcceptChanged();
        showValues();
    }

    bool canAccept() const override
    {
        const std::optional<Record> &edited = m_record.edited();
        return edited && CorvanStringAdditions::corvanNomalizedStringFromString(edited->name).has_value();
    }

    QColor nameLabelColor() const
    {
        return canAccept() ? QColor() : CorvanColors::corvanLabelMissingEssentialDataColor();
    }

    bool saveChangesToDatabase() override
    {
        const std::optional<Record> &fetched = m_record.fetched();
        if (!m_record.edited() || !fetched)
            return false;
        if (!RecordValidation::validate(*m_record.edited()))
            return false;
        if (*m_record.edited() == *fetched)
            return true;
        if (!PriceListItemTableViewController::canEditOfficePriceList(true))
            return false;
        // The name is stored as typed; only its emptiness is judged trimmed.
        const Record &edited = *m_record.edited();
        CorvanQueries *queries = queriesInstance();
        QDError error;
        const std::optional<Record> stored =
            queries ? Derived::update(*queries, *fetched, edited, &error) : std::nullopt;
        if (!stored) {
            CatalogueAlerts::showExecutionError(error, PriceListText::text);
            return false;
        }
        setCurrentRecord(stored);
        return true;
    }

    void refreshInterface() override
    {
        CatalogueEditorViewController::refreshInterface();
        setCurrentRecord(std::optional<Record>(m_record.current()));
    }

    void resetPanel() override
    {
        CatalogueEditorViewController::resetPanel();
        setCurrentRecord(std::nullopt);
    }

    void setCurrentLanguageCode(const QString &languageCode) override
    {
        CatalogueEditorViewController::setCurrentLanguageCode(languageCode);
        if (!acceptButton())
            return;
        m_nameLabel->setText(PriceListText::text("nameLabel"));
    }

    QLineEdit *nameField() const { return m_nameField; }

protected:
    // The names of the view and of its name field, for the program's
    // accessibility and the tests.
    CatalogueNameEditorOf(QObject *parent, const QString &viewName, const QString &nameFieldName)
        : CatalogueEditorViewController(parent)
        , m_viewName(viewName)
        , m_nameFieldName(nameFieldName)
    { }

    void loadView() override
    {
        QWidget *root = view();
        QVBoxLayout *layout = CataloguePanelLayout::beginEditor(root, m_viewName);
        auto *row = new QHBoxLayout;
        m_nameLabel = new QLabel(root);
        m_nameLabel->setTextFormat(Qt::PlainText);
        m_nameField = new QLineEdit(root);
        m_nameField->setObjectName(m_nameFieldName);
        m_nameField->setMinimumWidth(240);
        row->addWidget(m_nameLabel);
        row->addWidget(m_nameField, 1);
        layout->addLayout(row);
        addEditorButtons(layout);
        QObject::connect(m_nameField, &QLineEdit::textEdited, this,
                         [this](const QString &name) { setEditedName(name); });
        setCurrentLanguageCode(currentLanguageCode());
    }

private:
    void showValues()
    {
        if (!m_nameField)
            return;
        const std::optional<Record> &edited = m_record.edited();
        const QString name = edited ? edited->name.value_or(QString()) : QString();
        if (m_nameField->text() != name)
            m_nameField->setText(name);
        m_nameField->setEnabled(edited.has_value());
        CorvanColors::markMissingEssentialData(m_nameLabel, !canAccept());
        acceptButton()->setEnabled(canAccept());
    }

    QString m_viewName;
    QString m_nameFieldName;
    FollowedRecordOf<Record, Result> m_record;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameField = nullptr;
};
