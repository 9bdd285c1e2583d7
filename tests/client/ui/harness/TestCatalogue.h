#pragma once

#include "text/LocalizedStrings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A text catalogue of a test's own: an English and a French table (each may
// be empty, so that the catalogue's English texts stand) in a temporary
// folder, English to start with.
class TestCatalogue
{
public:
    explicit TestCatalogue(const QByteArray &french, const QByteArray &english = {})
    {
        write("en.lproj", english);
        write("fr.lproj", french);
        m_strings = std::make_unique<LocalizedStrings>(m_folder.path());
        m_strings->setCurrentLanguageCode(QStringLiteral("en"));
    }

    LocalizedStrings &strings() { return *m_strings; }
    LocalizedStrings *operator->() { return m_strings.get(); }

private:
    void write(const char *language, const QByteArray &table)
    {
        EXPECT_TRUE(QDir().mkpath(m_folder.filePath(language)));
        QFile file(m_folder.filePath(QString::fromLatin1(language) + "/Localizable.strings"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<LocalizedStrings> m_strings;
};
