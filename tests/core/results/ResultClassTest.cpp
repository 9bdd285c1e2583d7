// Every result class against the real schema: a row of each wanted table is
// written with a distinct value in every wanted column, a statement returns
// those columns under other names and in another order together with the
// computed values, and the object built from its row by the query manager
// must hold each value in its own place, every unwanted column null. The same
// object must equal its copy and its archive read back.

#include "EngineTestSupport.h"
#include "PgRows.h"
#include "ResultCase.h"
#include "TestDatabase.h"

#include "database/QDQuery.h"
#include "database/QDQueryManager.h"
#include "database/QDSession_ParamObjectValue.h"
#include "database/QDTypeDescription.h"
#include "support/Decimal.h"
#include "support/Timestamp.h"
#include "support/TypeOid.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

const QList<ResultCase> &resultCases()
{
    static const QList<ResultCase> cases = [] {
        QList<ResultCase> result;
        appendResultCasesA(result);
        appendResultCasesB(result);
        std::sort(result.begin(), result.end(),
                  [](const ResultCase &a, const ResultCase &b) { return a.className < b.className; });
        return result;
    }();
    return cases;
}

using PgRows::quoted;

namespace {

// The type's SQL name, for casting the statement's parameters.
QString sqlType(quint32 typeOid)
{
    const QDTypeDescription *description = QDTypeDescription::typeDescriptionForOid(typeOid);
    return description ? description->type() : QString();
}

std::string text(const QVariant &value)
{
    if (!value.isValid())
        return "null";
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toStdString();
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        return value.value<Timestamp>().toString().toStdString();
    return (QString::fromLatin1(value.typeName()) + QLatin1Char(' ') + value.toString()).toStdString();
}

class ResultClassTest : public CorvanTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        CorvanTest::DatabaseTest::SetUp();
        EngineTest::connectManager(m_manager, database(), 0);
        ASSERT_EQ(m_manager.connectionStatus(), QDQueryManager::Connected);
    }

    // Builds the objects of the statement's rows on the main session, inside
    // a transaction that leaves nothing behind. The rows are written with
    // the references unchecked (replica role), so that each table needs only
    // its own row.
    std::optional<QDResultList> build(const ResultCase &c, const QStringList &setUp,
                                      const QList<QList<QDSession_ParamObjectValue>> &setUpParameters,
                                      const QString &sql, const QList<QDSession_ParamObjectValue> &parameters)
    {
        EXPECT_TRUE(m_manager.beginTransaction());
        EXPECT_TRUE(
            m_manager.executeCommandSQL(QStringLiteral("SET LOCAL session_replication_role = replica")));
        for (qsizetype i = 0; i < setUp.size(); ++i)
            EXPECT_TRUE(m_manager.executeCommandSQL(setUp[i], setUpParameters[i])) << setUp[i].toStdString();
        std::shared_ptr<QDQuery> query = QDQuery::create();
        query->setManager(&m_manager);
        query->setSqlWithTokens(sql);
        query->setParamObjectValues(parameters);
        query->setResultObjectClass(c.resultClass);
        QDError error;
        std::optional<QDResultList> results = m_manager.executeQuery(*query, m_manager.session(), &error);
        EXPECT_TRUE(results) << sql.toStdString() << ": " << error.toString().toStdString();
        EXPECT_TRUE(m_manager.rollbackTransaction());
        return results;
    }

    QDQueryManager m_manager;
};

} // namespace

TEST_F(ResultClassTest, everyClassIsBuiltFromARowOfTheSchemaWithEveryFieldInItsPlace)
{
    ASSERT_EQ(resultCases().size(), 137);
    for (const ResultCase &c : resultCases()) {
        SCOPED_TRACE(c.className.toStdString());
        const QList<QDResult_FieldDescription> &fields = c.desiredFieldDescriptions();
        ASSERT_EQ(&fields, &c.desiredFieldDescriptions()) << "one list for the life of the process";

        // The fields follow the properties: each record's columns in
        // column-name order, then one name per value, in declared order.
        struct Expectation
        {
            QString key;
            QVariant value;
        };
        QList<Expectation> expected;
        QStringList setUp, selected;
        QList<QList<QDSession_ParamObjectValue>> setUpParameters;
        QList<QDSession_ParamObjectValue> parameters;
        qsizetype k = 0;
        for (qsizetype p = 0; p < c.properties.size(); ++p) {
            const ResultCase::Property &property = c.properties[p];
            if (property.tableName.isEmpty()) {
                ASSERT_LT(k, fields.size());
                const QDResult_FieldDescription &field = fields[k];
                EXPECT_FALSE(field.isBySource());
                const QVariant value = PgRows::sample(property.typeOid, int(k), false);
                parameters.append({value, property.typeOid});
                selected.append(QStringLiteral("$%1::%2 AS %3")
                                    .arg(parameters.size())
                                    .arg(sqlType(property.typeOid), quoted(field.name())));
                expected.append({property.name, value});
                ++k;
                continue;
            }
            ASSERT_TRUE(fields[0].isBySource()) << "records come first";
            const QList<Column> columns = recordColumns(property.tableName);
            ASSERT_FALSE(columns.isEmpty()) << property.tableName.toStdString();
            QStringList wanted, names;
            QList<QDSession_ParamObjectValue> values;
            for (; k < fields.size() && fields[k].tableName() == property.tableName; ++k) {
                if (wanted.contains(fields[k].columnName())) // listed twice: selected once
                    continue;
                EXPECT_TRUE(wanted.isEmpty() || wanted.last() < fields[k].columnName());
                wanted.append(fields[k].columnName());
            }
            ASSERT_FALSE(wanted.isEmpty()) << "no fields for " << property.name.toStdString();
            const QString alias = QStringLiteral("r%1").arg(p);
            for (const Column &column : columns) {
                QVariant value;
                if (wanted.contains(column.name)) {
                    value = PgRows::sample(column.typeOid, int(selected.size() + 100 * p), false);
                    names.append(quoted(column.name));
                    values.append({value, column.typeOid});
                    selected.append(
                        QStringLiteral("%1.%2 AS c%3").arg(alias, quoted(column.name)).arg(selected.size()));
                }
                expected.append({property.name + QLatin1Char('.') + column.property, value});
                if (!value.isValid() && column.name == QLatin1String("row_id")) {
                    // A key the row needs, though the class does not want it.
                    names.append(quoted(column.name));
                    values.append({QVariant(990'000 + int(p)), column.typeOid});
                }
            }
            QStringList placeholders;
            for (qsizetype i = 1; i <= values.size(); ++i)
                placeholders.append(QStringLiteral("$%1").arg(i));
            setUp.append(QStringLiteral("DELETE FROM %1").arg(quoted(property.tableName)));
            setUpParameters.append(QList<QDSession_ParamObjectValue>());
            setUp.append(QStringLiteral("INSERT INTO %1 (%2) OVERRIDING SYSTEM VALUE VALUES (%3)")
                             .arg(quoted(property.tableName), names.join(QLatin1String(", ")),
                                  placeholders.join(QLatin1String(", "))));
            setUpParameters.append(values);
        }
        EXPECT_EQ(k, fields.size()) << "fields that feed no property";

        QStringList from;
        for (qsizetype p = 0; p < c.properties.size(); ++p) {
            if (!c.properties[p].tableName.isEmpty())
                from.append(QStringLiteral("%1 r%2").arg(quoted(c.properties[p].tableName)).arg(p));
        }
        // The columns in reverse order, and one that feeds nothing.
        std::reverse(selected.begin(), selected.end());
        selected.append(QStringLiteral("'ignored' AS unwanted_column"));
        const QString sql =
            QStringLiteral("SELECT %1%2")
                .arg(selected.join(QLatin1String(", ")),
                     from.isEmpty() ? QString()
                                    : QLatin1String(" FROM ") + from.join(QLatin1String(" CROSS JOIN ")));

        const std::optional<QDResultList> results = build(c, setUp, setUpParameters, sql, parameters);
        ASSERT_TRUE(results);
        ASSERT_EQ(results->size(), 1) << sql.toStdString();
        const QDResult &row = *results->front();
        for (const Expectation &e : expected)
            EXPECT_EQ(text(row.value(e.key)), text(e.value)) << e.key.toStdString();

        // Equal to its copy and to its archive read back; unequal to an
        // empty object of its class and to an object of another class.
        const std::shared_ptr<QDResult> copy = c.copy(row);
        EXPECT_TRUE(row.isEqual(copy.get()));
        EXPECT_TRUE(copy->isEqual(&row));
        QDError error;
        const std::shared_ptr<QDResult> decoded = c.unarchive(c.archive(row), &error);
        ASSERT_TRUE(decoded) << error.toString().toStdString();
        EXPECT_TRUE(decoded->isEqual(&row));
        EXPECT_FALSE(c.make()->isEqual(&row));
        const ResultCase &other = resultCases()[(&c - resultCases().data() + 1) % resultCases().size()];
        EXPECT_FALSE(other.make()->isEqual(c.make().get()));
        EXPECT_FALSE(c.unarchive(other.archive(*other.make()), nullptr));
    }
}
