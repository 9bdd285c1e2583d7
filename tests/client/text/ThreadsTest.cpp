// Printouts read texts on threads of their own while the person switches
// languages: every read gives a whole text of one language or the other.

#include "text/LocalizedStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(CatalogueThreads, readersOnEightThreadsSeeOneLanguageOrTheOtherWhileItChanges)
{
    QTemporaryDir root;
    for (const auto &[code, table] :
         {std::pair {"en", "\"ok\" = \"OK\";\n\"commentLabel\" = \"Comment\";\n"},
          std::pair {"fr", "\"ok\" = \"D'accord\";\n\"commentLabel\" = \"Remarque\";\n"
                           "\"CorvanStrings_PhoneType_home\" = \"domicile\";\n"}}) {
        ASSERT_TRUE(QDir(root.path()).mkpath(QString(code) + ".lproj"));
        QFile file(root.filePath(QString(code) + ".lproj/Localizable.strings"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
    }
    LocalizedStrings strings(root.path());
    strings.setCurrentLanguageCode("en");

    std::atomic<bool> stop = false;
    std::atomic<int> wrong = 0;
    std::atomic<long> reads = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i) {
        readers.emplace_back([&, i] {
            while (!stop.load()) {
                const QString ok = strings.ok();
                const QString comment = strings.lowercaseCommentLabel();
                const QString code = strings.currentLanguageCode();
                // A document in a language of its own is unaffected.
                const QString french = strings.localizedStringForProperty("ok", "fr");
                const QString home = strings.stringForCorvanStringKey("CorvanStrings_PhoneType", 2, "fr-CA");
                if ((ok != "OK" && ok != "D'accord") || (comment != "comment" && comment != "remarque")
                    || (code != "en" && code != "fr-CA" && code != "") || french != "D'accord"
                    || home != "domicile")
                    ++wrong;
                if (i == 0 && strings.deleteString() != "Delete")
                    ++wrong;
                ++reads;
            }
        });
    }
    for (int round = 0; round < 2000; ++round) {
        strings.setCurrentLanguageCode(round % 3 == 0 ? "fr-CA" : round % 3 == 1 ? "en" : QString());
        if (round % 100 == 0)
            QCoreApplication::processEvents();
    }
    while (reads.load() < 8000)
        std::this_thread::yield();
    stop = true;
    for (std::thread &reader : readers)
        reader.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(wrong.load(), 0);
}
