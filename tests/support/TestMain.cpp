#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef CORVAN_TEST_GUI
#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#ifdef CORVAN_TEST_GUI
namespace {

// Text is measured and drawn with the tests' own font whatever fonts the
// machine has: fontconfig, which the platform asks for every font, is given
// a configuration that knows only the fonts in the given folder, with fixed
// rendering settings. Every family (the default one, "Helvetica", "Sans")
// then comes out as the one font there. Screenshots use it too.
bool pinFonts(const QTemporaryDir &folder)
{
    const QString configuration = QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>%1</dir>
  <cachedir>%2</cachedir>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)")
                                      .arg(QStringLiteral(CORVAN_TEST_FONT_DIR).toHtmlEscaped(),
                                           folder.filePath(QStringLiteral("cache")).toHtmlEscaped());
    const QString path = folder.filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    const QByteArray bytes = configuration.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
    return true;
}

} // namespace
#endif

namespace {

// GoogleTest's filter syntax: patterns with * and ? separated by ':', an
// optional '-' before the patterns that exclude.
bool matchesPattern(const char *pattern, const char *name)
{
    switch (*pattern) {
    case '\0':
    case ':':
        return *name == '\0';
    case '?':
        return *name != '\0' && matchesPattern(pattern + 1, name + 1);
    case '*':
        return (*name != '\0' && matchesPattern(pattern, name + 1)) || matchesPattern(pattern + 1, name);
    default:
        return *pattern == *name && matchesPattern(pattern + 1, name + 1);
    }
}

bool matchesAnyPattern(const std::string &patterns, const std::string &name)
{
    for (std::size_t start = 0;;) {
        if (matchesPattern(patterns.c_str() + start, name.c_str()))
            return true;
        const std::size_t colon = patterns.find(':', start);
        if (colon == std::string::npos)
            return false;
        start = colon + 1;
    }
}

bool matchesFilter(const std::string &filter, const std::string &name)
{
    const std::size_t dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    if (!matchesAnyPattern(positive.empty() ? std::string("*") : positive, name))
        return false;
    return dash == std::string::npos || !matchesAnyPattern(filter.substr(dash + 1), name);
}

// ctest runs a suite at a time; CORVAN_TEST_FILTER narrows what that run
// selects to the tests that match both, so one test can be run alone.
void narrowToEnvironmentFilter()
{
    const char *narrowing = std::getenv("CORVAN_TEST_FILTER");
    if (!narrowing || !*narrowing)
        return;
    // ctest lists an executable's suites once after each build of it and
    // keeps the list: a listing narrowed here would hide the other suites
    // from every later run, filtered or not.
    if (GTEST_FLAG_GET(list_tests))
        return;
    const std::string selected = GTEST_FLAG_GET(filter);
    std::string names;
    const ::testing::UnitTest &tests = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < tests.total_test_suite_count(); ++i) {
        const ::testing::TestSuite &suite = *tests.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const std::string name = std::string(suite.name()) + '.' + suite.GetTestInfo(j)->name();
            if (matchesFilter(selected, name) && matchesFilter(narrowing, name))
                names += (names.empty() ? "" : ":") + name;
        }
    }
    GTEST_FLAG_SET(filter, names.empty() ? std::string("-*") : names);
}

} // namespace

// Every test runs inside an application object, as the product's code does:
// timers, queued calls and socket notifiers need it.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    narrowToEnvironmentFilter();
#ifdef CORVAN_TEST_GUI
    // Widget tests run on the offscreen platform, also when ctest lists the
    // tests (it does so without the tests' environment).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir fontFolder;
    if (!fontFolder.isValid() || !pinFonts(fontFolder)) {
        std::fprintf(stderr, "Cannot set up the tests' font\n");
        return 1;
    }
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
