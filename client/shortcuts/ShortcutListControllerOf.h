#pragma once

#include "access/CorvanQueries.h"
#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QPushButton>

// What the two lists of the shortcut panel do alike: they list every row of
// one query (read again when the panel is reset), put the search, sort, add
// and delete controls around the table, and name their columns again in a
// new language.
template<class DataObject> class ShortcutListControllerOf : public KRTableViewControllerOf<DataObject>
{
public:
    using Base = KRTableViewControllerOf<DataObject>;
    using AllRows = QDTypedQuery<typename Base::Result> (CorvanQueries::*)();

    ShortcutListControllerOf(AllRows allRows, QObject *parent)
        : Base(parent)
        , m_allRows(allRows)
    { }

    void refreshInterface() override
    {
        Base::refreshInterface();
        if (CorvanQueries *queries = this->queriesInstance())
            this->setViewQuery((queries->*m_allRows)());
        else
            this->setViewQuery(std::shared_ptr<QDQuery>());
    }

    void resetPanel() override
    {
        Base::resetPanel();
        refreshInterface();
    }

    void setCurrentLanguageCode(const QString &languageCode) override
    {
        Base::setCurrentLanguageCode(languageCode);
        if (this->tableView())
            retitleColumns();
    }

    const ShortcutListSupport::ListControls &controls() const { return m_controls; }

protected:
    virtual void retitleColumns() = 0;

    // Builds the controls into the view; the add button runs add, the delete
    // button and the delete key run remove.
    template<class List> void addControls(List *list, void (List::*add)(), void (List::*remove)())
    {
        m_controls = ShortcutListSupport::addListControls(this);
        QObject::connect(m_controls.addButton, &QPushButton::clicked, list, add);
        QObject::connect(m_controls.deleteButton, &QPushButton::clicked, list, remove);
        QObject::connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, list, remove);
    }

    ShortcutListSupport::ListControls m_controls;

private:
    AllRows m_allRows;
};
