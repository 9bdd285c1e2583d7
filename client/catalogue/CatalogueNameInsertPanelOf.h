#pragma once

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "ui/KRWindowController.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QColor>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>

// The sheet that creates a named row of the price lists' tables (a price
// list, a package group), proposed under a default name. Accept writes it,
// with the price-list right checked at the write, and closes only when the
// row was stored; a name of only spaces cannot be accepted and its label
// shows the missing-data colour.
//
// Derived names its row's insert:
//   static bool insert(CorvanQueries &, const Record &, QDError *);
template<class Derived, class Record> class CatalogueNameInsertPanelOf : public KRWindowController
{
public:
    void setUp() override
    {
        if (setUpOnce())
            resetPanel();
    }

    void resetPanel() override
    {
        KRWindowController::resetPanel();
        m_record = Record();
        m_record.name = text(m_defaultNameKey);
        if (m_nameField) {
            m_nameField->setText(*m_record.name);
            m_nameField->selectAll();
            m_nameField->setFocus();
        }
        showValues();
        emit canAcceptChanged();
    }

    const Record &record() const { return m_record; }

    void setName(const QString &name)
    {
        const bool could = canAccept();
        m_record.name = name;
        showValues();
        if (could != canAccept())
            emit canAcceptChanged();
    }

    bool canAccept() const override
    {
        return CorvanStringAdditions::corvanNomalizedStringFromString(m_record.name).has_value();
    }

    QColor nameLabelColor() const
    {
        return canAccept() ? QColor() : CorvanColors::corvanLabelMissingEssentialDataColor();
    }

    // True when the row was written.
    bool saveToDatabase()
    {
        if (!PriceListItemTableViewController::canEditOfficePriceList(true))
            return false;
        if (!RecordValidation::validate(m_record))
            return false;
        // The name is stored as typed; only its emptiness is judged trimmed.
        const Record &record = m_record;
        CorvanQueries *queries = queriesInstance();
        QDError error;
        if (queries && Derived::insert(*queries, record, &error))
            return true;
        CatalogueAlerts::showExecutionError(error, [this](const char *key) { return text(key); });
        return false;
    }

    QLineEdit *nameField() const { return m_nameField; }
    QLabel *nameLabel() const { return m_nameLabel; }

protected:
    // The names of the window and of its name field (for accessibility and
    // the tests), and the key of the proposed name.
    CatalogueNameInsertPanelOf(QObject *parent, const QString &windowName, const QString &nameFieldName,
                               const char *defaultNameKey)
        : KRWindowController(parent)
        , m_windowName(windowName)
        , m_nameFieldName(nameFieldName)
        , m_defaultNameKey(defaultNameKey)
    { }

    void loadWindow() override
    {
        Window *panel = window();
        panel->setObjectName(m_windowName);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(20, 20, 20, 16);
        auto *form = new QFormLayout;
        m_nameLabel = new QLabel(panel);
        m_nameLabel->setTextFormat(Qt::PlainText);
        m_nameField = new QLineEdit(panel);
        m_nameField->setObjectName(m_nameFieldName);
        m_nameField->setMinimumWidth(280);
        form->addRow(m_nameLabel, m_nameField);
        layout->addLayout(form);
        addSheetButtons(layout, [this] {
            if (saveToDatabase())
                closeWithCode(1);
        });
        QObject::connect(m_nameField, &QLineEdit::textEdited, this,
                         [this](const QString &name) { setName(name); });
    }

private:
    void showValues()
    {
        if (!m_nameLabel)
            return;
        m_nameLabel->setText(text("nameLabel"));
        CorvanColors::markMissingEssentialData(m_nameLabel, !canAccept());
    }

    QString m_windowName;
    QString m_nameFieldName;
    const char *m_defaultNameKey;
    Record m_record;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_nameLabel = nullptr;
};
