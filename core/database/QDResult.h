#pragma once

#include "database/QDResult_FieldDescription.h"

#include <QList>
#include <QVariant>

#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

class QDSessionResultProtocol;

// For each wanted field of a result class (in the class's order), the result
// column that feeds it, or QDResult::NotFound.
using QDResult_FieldIndexes = QList<quint64>;

// The base of every result class: one object per result row. A concrete class
// names the fields it wants (desiredFieldDescriptions) and is built from one
// row of a session result; see QDResultClass for the contract.
class QDResult
{
public:
    // No column feeds the field; reading it gives a null value.
    static constexpr quint64 NotFound = quint64(std::numeric_limits<qint64>::max());

    virtual ~QDResult();

    // The value of a property by name, for list columns, sorting, filtering
    // and export. Classes with properties override it; an unknown key ends in
    // valueForUndefinedKey.
    virtual QVariant value(const QString &key) const;
    // Whether the class has a property of that name (a screen that takes
    // rows of any class asks before reading). None here.
    virtual bool hasProperty(const QString &key) const;

    // Whether the other object is of this object's class and holds equal
    // values, so that a list keeps a row whose new result did not change;
    // false for null. Classes with properties override it; here an object
    // equals only itself.
    virtual bool isEqual(const QDResult *other) const;

protected:
    QDResult() = default;
    QDResult(const QDResult &) = default;
    QDResult &operator=(const QDResult &) = default;

    // Logs the class and the key of a bad lookup and gives a null value.
    QVariant valueForUndefinedKey(const QString &key) const;

    // The converted value of wanted field k in the given row: null for a NULL
    // cell and for a field that no column feeds.
    static QVariant fieldValue(const QDSessionResultProtocol &result, quint64 row,
                               const QDResult_FieldIndexes &fieldIndexes, qsizetype k);
};

using QDResultList = QList<std::shared_ptr<QDResult>>;

// What a query needs of its result class: the wanted fields and a way to
// build one object from a row. QDResultClass::of<T>() makes it for a class T
// that has
//   static const QList<QDResult_FieldDescription> &desiredFieldDescriptions();
//       (the same list on every call, safe to call from several threads)
//   T(const QDSessionResultProtocol &result, quint64 row, const QDResult_FieldIndexes &fieldIndexes);
// and, when T has
//   T(const T &earlier, const QDSessionResultProtocol &result, quint64 row,
//     const QDResult_FieldIndexes &fieldIndexes, const std::vector<bool> &changedColumns);
// (the earlier object's values with the fields of the changed columns read
// from the row), a way to build an object from one of an earlier answer whose
// row differs in a few columns (remake; null otherwise).
struct QDResultClass
{
    using Remake = std::shared_ptr<QDResult> (*)(const QDResult &earlier,
                                                 const QDSessionResultProtocol &result, quint64 row,
                                                 const QDResult_FieldIndexes &fieldIndexes,
                                                 const std::vector<bool> &changedColumns);

    const QList<QDResult_FieldDescription> &(*desiredFieldDescriptions)();
    std::shared_ptr<QDResult> (*make)(const QDSessionResultProtocol &result, quint64 row,
                                      const QDResult_FieldIndexes &fieldIndexes);
    Remake remake = nullptr;

    template<class T> static const QDResultClass &of()
    {
        static const QDResultClass resultClass {
            &T::desiredFieldDescriptions,
            [](const QDSessionResultProtocol &result, quint64 row, const QDResult_FieldIndexes &fieldIndexes)
                -> std::shared_ptr<QDResult> { return std::make_shared<T>(result, row, fieldIndexes); },
            remakeOf<T>()};
        return resultClass;
    }

private:
    template<class T> static constexpr Remake remakeOf()
    {
        if constexpr (std::is_constructible_v<T, const T &, const QDSessionResultProtocol &, quint64,
                                              const QDResult_FieldIndexes &, const std::vector<bool> &>) {
            return [](const QDResult &earlier, const QDSessionResultProtocol &result, quint64 row,
                      const QDResult_FieldIndexes &fieldIndexes,
                      const std::vector<bool> &changedColumns) -> std::shared_ptr<QDResult> {
                return std::make_shared<T>(static_cast<const T &>(earlier), result, row, fieldIndexes,
                                           changedColumns);
            };
        } else {
            return nullptr;
        }
    }
};
