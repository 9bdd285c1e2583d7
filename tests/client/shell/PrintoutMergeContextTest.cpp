// What a printout takes with it when it starts: the catalogue's localized
// names, live from the database the client is connected to, so that every
// printout (not only the price list's) prints a product or diagnosis under
// its name in the document's language, as edited on any workstation. And
// what it says when it cannot be merged.

#include "shell/PrintoutMergeContext.h"
#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "documents/KRDataToLocale.h"
#include "documents/KRMailMergeManager.h"
#include "documents/MergeAlertPresenter.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanProduct.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PrintoutMergeContextTest : public ScreenTest
{
};

TEST_F(PrintoutMergeContextTest, carriesTheLocalizedNamesAsEditedOnAnyWorkstation)
{
    ASSERT_TRUE(database().exec(
        "DELETE FROM localized_product_name; DELETE FROM localized_diagnosis_name;"
        "INSERT INTO product (row_id, name) OVERRIDING SYSTEM VALUE VALUES (901, 'Cleaning');"
        "INSERT INTO diagnosis (row_id, name) OVERRIDING SYSTEM VALUE VALUES (902, 'Caries');"));
    // The shared lookup outlives a test: it follows this one's connection.
    follow(&KRDataToLocale::sharedInstance());
    ASSERT_TRUE(source().connectAndPublish());

    CorvanProduct cleaning;
    cleaning.rowID = 901;
    cleaning.name = QStringLiteral("Cleaning");
    CorvanDiagnosis caries;
    caries.rowID = 902;
    caries.name = QStringLiteral("Caries");
    const auto product = [&](const char *language) {
        return KRDataToLocale::localizedNameForProduct(cleaning, QLatin1String(language),
                                                       PrintoutMergeContext::current().environment);
    };
    const auto diagnosis = [&](const char *language) {
        return KRDataToLocale::localizedNameForDiagnosis(caries, QLatin1String(language),
                                                         PrintoutMergeContext::current().environment);
    };

    OtherWorkstation other(database());
    ASSERT_TRUE(
        other.exec("INSERT INTO localized_product_name (product_id, language_code, localized_name)"
                   " VALUES (901, 'fr', 'Nettoyage');"
                   "INSERT INTO localized_diagnosis_name (diagnosis_id, language_code, localized_name)"
                   " VALUES (902, 'fr', 'Carie')"));
    EXPECT_EVENTUALLY_EQ(product("fr"), QStringLiteral("Nettoyage"));
    // The two names follow two live lists, each answering in its own time.
    EXPECT_EVENTUALLY_EQ(diagnosis("fr"), QStringLiteral("Carie"));
    // Exactly the language asked for, else the item's own name.
    EXPECT_EQ(product("fr_CA"), QStringLiteral("Cleaning"));
    EXPECT_EQ(product("de"), QStringLiteral("Cleaning"));

    ASSERT_TRUE(other.exec("UPDATE localized_product_name SET localized_name = 'Détartrage'"));
    EXPECT_EVENTUALLY_EQ(product("fr"), QStringLiteral("Détartrage"));
}

TEST_F(PrintoutMergeContextTest, aMergeThatCannotBeDoneSaysWhyOnTheMainThread)
{
    ASSERT_TRUE(source().connectAndPublish());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notATemplate = folder.filePath(QStringLiteral("Letter.txt"));
    QFile file(notATemplate);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("$:person_nameLast:$");
    file.close();

    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    KRMailMergeManager::setProgramAlerts(std::make_shared<MergeAlertPresenter>());
    CorvanQueries *queries = source().queriesInstance();
    // The printouts' way: an engine without alerts of its own, on a worker.
    QObject screen;
    QString merged = QStringLiteral("not yet");
    KRMailMergeManager::mergeInBackground(
        [queries, notATemplate] {
            KRMailMergeManager manager(*queries);
            return manager.mailMergeTemplate(notATemplate, KRMailMergeManager::TokenDictionary());
        },
        &screen, [&](const QString &result) { merged = result; });
    EXPECT_EVENTUALLY(alerts.alerts().size() == 1 && merged.isEmpty());
    KRMailMergeManager::setProgramAlerts(nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(alerts.alerts().first().informativeText,
              QStringLiteral("The data merge can only work on files of type '.pages' or '.docx'."));
}

} // namespace
