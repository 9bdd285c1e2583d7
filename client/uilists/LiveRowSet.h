#pragma once

#include "uilists/LiveRowSetBase.h"

#include <memory>
#include <optional>

// The rows of a list of the row class Row (a KRDataObject). For a row class
// of KRDataObjectOf, a result is matched to its row by Row::rowIDForResult
// without making a row object.
template<class Row> class LiveRowSet : public LiveRowSetBase
{
public:
    explicit LiveRowSet(QObject *parent = nullptr)
        : LiveRowSetBase([] { return std::make_shared<Row>(); }, parent)
    {
        if constexpr (requires { typename Row::Result; }) {
            setResultRowID([](const QDResult &result) -> std::optional<std::optional<qint64>> {
                const auto *typed = dynamic_cast<const typename Row::Result *>(&result);
                if (!typed)
                    return std::nullopt;
                return Row::rowIDForResult(*typed);
            });
        }
    }

    static std::shared_ptr<Row> cast(const std::shared_ptr<KRDataObject> &row)
    {
        return std::static_pointer_cast<Row>(row);
    }
};
