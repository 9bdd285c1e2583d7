#include <gtest/gtest.h>

#ifdef CORVAN_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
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
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
