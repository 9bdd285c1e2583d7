#pragma once

#include "database/QDTypedQuery.h"
#include "uilists/KRTableViewController.h"

#include <memory>
#include <optional>

// A list whose rows are of the row class DataObject (a KRDataObjectOf<...>)
// and whose query delivers DataObject::Result: the typed query is checked
// when it is built, and rows are matched by DataObject::rowIDForResult.
template<class DataObject> class KRTableViewControllerOf : public KRTableViewController
{
public:
    using Result = typename DataObject::Result;
    using KRTableViewController::KRTableViewController;
    using KRTableViewController::setViewQuery;

    // Installs a typed query; the handle is kept while it is the list's.
    void setViewQuery(QDTypedQuery<Result> query)
    {
        std::shared_ptr<QDQuery> untyped = query.query();
        m_typedQuery = std::move(query);
        KRTableViewController::setViewQuery(untyped);
    }

    std::shared_ptr<KRDataObject> dataObjectInstance() const override
    {
        return std::make_shared<DataObject>();
    }

    // The row objects as their own class.
    static std::shared_ptr<DataObject> cast(const std::shared_ptr<KRDataObject> &object)
    {
        return std::static_pointer_cast<DataObject>(object);
    }

protected:
    std::optional<std::optional<qint64>> rowIDForResult(const QDResult &result) const override
    {
        const auto *typed = dynamic_cast<const Result *>(&result);
        if (!typed)
            return std::nullopt;
        return DataObject::rowIDForResult(*typed);
    }

private:
    QDTypedQuery<Result> m_typedQuery;
};
