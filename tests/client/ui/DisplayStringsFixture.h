#pragma once

#include "text/LocalizedStrings.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

// Display strings in English (the interface language and the language asked
// for) on a workstation whose locale is US English; the locale a test sets
// goes back afterwards.
class EnglishDisplayStrings : public ::testing::Test
{
protected:
    static inline const QString en = QStringLiteral("en");

    void SetUp() override
    {
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(en);
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }

private:
    QLocale m_savedLocale;
};
