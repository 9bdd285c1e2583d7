#include <gtest/gtest.h>

#include <cstdio>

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

// Every test runs inside an application object, as the product's code does:
// timers, queued calls and socket notifiers need it.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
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
