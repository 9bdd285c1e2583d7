// The file naming panel as its callers use it: a name normalised as it is
// typed or proposed, a reset that starts each use from "New File", a
// language that is always one the program has texts in, and the room the
// language button takes below the name, made at once.

#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "mediabrowser/FileNamingPanelController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FileNamingPanelTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        strings = LocalizedStrings::sharedInstance();
        strings->setCurrentLanguageCode(QStringLiteral("en"));
        panel = KRWindowController::sharedInstance<FileNamingPanelController>();
        panel->resetPanel();
    }
    void TearDown() override
    {
        if (panel->window()->isVisible())
            panel->closeWithCode(0);
        ScreenTest::TearDown();
    }

    // Pixels from the name field's bottom to the sheet's buttons' top.
    int gapBelowName() const
    {
        const QWidget *buttons = panel->cancelButton()->parentWidget();
        return buttons->mapTo(panel->window(), QPoint()).y()
               - panel->fileNameTextField()
                     ->mapTo(panel->window(), QPoint(0, panel->fileNameTextField()->height()))
                     .y();
    }

    LocalizedStrings *strings = nullptr;
    FileNamingPanelController *panel = nullptr;
};

TEST_F(FileNamingPanelTest, aNameIsNormalisedWhetherProposedOrTypedAndOnlyAGivenNameCanBeAccepted)
{
    const struct
    {
        const char *name;
        QString given;
        QString stored; // null: no name
    } cases[] = {
        {"spaces and tabs around", QStringLiteral(" \t Letter to Ida\t "), QStringLiteral("Letter to Ida")},
        {"inner spaces stay", QStringLiteral("a  b"), QStringLiteral("a  b")},
        {"only spaces", QStringLiteral("   "), QString()},
        {"only a tab", QStringLiteral("\t"), QString()},
        {"empty", QString(), QString()},
        {"a plain name", QStringLiteral("Report"), QStringLiteral("Report")},
    };
    QWidget caller;
    caller.resize(520, 300);
    caller.show();
    int accepted = -1;
    panel->runSheetForWindow(&caller, [&](int code) { accepted = code; });
    CORVAN_TRY_VERIFY(panel->window()->isVisible());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Proposed by a caller, and typed by the user over the whole field.
        panel->setFilename(c.given);
        EXPECT_EQ(panel->filename(), c.stored);
        EXPECT_EQ(panel->filename().isNull(), c.stored.isNull());
        EXPECT_EQ(panel->acceptButton()->isEnabled(), !c.stored.isEmpty());
        // Typed (or pasted, tabs and all) over the whole field.
        panel->fileNameTextField()->selectAll();
        panel->fileNameTextField()->insert(c.given);
        EXPECT_EQ(panel->fileNameTextField()->text(), c.given) << "the field keeps what is typed";
        EXPECT_EQ(panel->filename(), c.stored);
        EXPECT_EQ(panel->canAccept(), !c.stored.isEmpty());
        EXPECT_EQ(panel->acceptButton()->isEnabled(), panel->canAccept());
    }
    // Accept with no name does not end the sheet; with one it does.
    panel->fileNameTextField()->selectAll();
    QTest::keyClick(panel->fileNameTextField(), Qt::Key_Backspace);
    EXPECT_FALSE(panel->acceptButton()->isEnabled());
    QTest::mouseClick(panel->acceptButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->window()->isVisible());
    panel->fileNameTextField()->insert(QStringLiteral(" Scan "));
    QTest::mouseClick(panel->acceptButton(), Qt::LeftButton);
    CORVAN_TRY_COMPARE(accepted, 1);
    EXPECT_FALSE(panel->window()->isVisible());
    // Closing resets the panel for its next caller.
    EXPECT_EQ(panel->filename(), QStringLiteral("New File"));
}

TEST_F(FileNamingPanelTest, aResetStartsFromNewFileTheDefaultImageAndNoLanguageButton)
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    panel->setFileImage(icon);
    panel->setFilename(QStringLiteral("Old"));
    panel->setCanSelectLanguage(true);
    const QStringList available = strings->availableLanguageCodes();
    ASSERT_FALSE(available.isEmpty());
    panel->setLanguageCode(available.constLast());

    panel->resetPanel();
    EXPECT_EQ(panel->filename(), QStringLiteral("New File"));
    EXPECT_EQ(panel->fileNameTextField()->text(), QStringLiteral("New File"));
    EXPECT_EQ(panel->fileNameTextField()->selectedText(), QStringLiteral("New File")) << "typing replaces it";
    EXPECT_FALSE(panel->defaultFileImage().isNull()) << "the program has the picture";
    EXPECT_EQ(panel->fileImage(), panel->defaultFileImage());
    EXPECT_FALSE(panel->canSelectLanguage());
    EXPECT_TRUE(panel->languageButton()->isHidden());
    EXPECT_EQ(panel->languageCode(), QStringLiteral("en"));

    // A given image shows until none is given again.
    panel->setFileImage(icon);
    EXPECT_EQ(panel->fileImage(), icon);
    panel->setFileImage(QImage());
    EXPECT_EQ(panel->fileImage(), panel->defaultFileImage());
}

TEST_F(FileNamingPanelTest, theLanguageIsOneOfTheProgramsOrTheInterfacesAndTitlesItsButton)
{
    // A program with texts in English and French.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char *code : {"en", "fr"})
        ASSERT_TRUE(QDir(root.path()).mkdir(QString::fromLatin1(code) + QStringLiteral(".lproj")));
    const QString programRoot = strings->resourceRoot();
    strings->setResourceRoot(root.path());
    strings->setCurrentLanguageCode(QStringLiteral("en"));
    const auto restore = qScopeGuard([&] { strings->setResourceRoot(programRoot); });

    const struct
    {
        const char *name;
        std::optional<QString> given;
        QString stored;
    } cases[] = {
        {"one of the program's", QStringLiteral("fr"), QStringLiteral("fr")},
        {"one it has no texts in", QStringLiteral("de"), QStringLiteral("en")},
        {"a region of one it has", QStringLiteral("fr-CA"), QStringLiteral("en")},
        {"an empty code", QString(), QStringLiteral("en")},
        {"none", std::nullopt, QStringLiteral("en")},
    };
    panel->setCanSelectLanguage(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        panel->setLanguageCode(c.stored == QStringLiteral("en") ? QStringLiteral("fr")
                                                                : QStringLiteral("en"));
        panel->setLanguageCode(c.given);
        EXPECT_EQ(panel->languageCode(), c.stored);
        EXPECT_TRUE(panel->languageButton()->text().startsWith(c.stored + QStringLiteral(": ")))
            << qPrintable(panel->languageButton()->text());
    }
    // The interface's language is the one at the time of the setting.
    strings->setCurrentLanguageCode(QStringLiteral("fr"));
    panel->setLanguageCode(std::nullopt);
    EXPECT_EQ(panel->languageCode(), QStringLiteral("fr"));
}

TEST_F(FileNamingPanelTest, theLanguageButtonsRoomComesAndGoesAtOnce)
{
    QWidget caller;
    caller.resize(520, 300);
    caller.show();
    panel->setFilename(QStringLiteral("Report"));
    panel->runSheetForWindow(&caller, {});
    CORVAN_TRY_VERIFY(panel->window()->isVisible());
    const int plain = gapBelowName();
    EXPECT_EQ(panel->cancelButtonTextFieldSpacing(), panel->languageButtonTextFieldSpacing());
    const int plainHeight = panel->window()->height();

    // No event is processed between the change and the checks: the button
    // sits one spacing below the name and one above the sheet's buttons.
    panel->setCanSelectLanguage(true);
    const int spacing = panel->languageButtonTextFieldSpacing();
    EXPECT_EQ(panel->cancelButtonTextFieldSpacing(), 2 * spacing + panel->languageButton()->height());
    const QRect field(panel->fileNameTextField()->mapTo(panel->window(), QPoint()),
                      panel->fileNameTextField()->size());
    const QRect button(panel->languageButton()->mapTo(panel->window(), QPoint()),
                       panel->languageButton()->size());
    EXPECT_EQ(button.top(), field.bottom() + 1 + spacing);
    EXPECT_GE(gapBelowName(), panel->cancelButtonTextFieldSpacing());
    EXPECT_GE(panel->cancelButton()->parentWidget()->mapTo(panel->window(), QPoint()).y(),
              button.bottom() + 1 + spacing);
    EXPECT_FALSE(panel->languageButton()->isHidden());
    EXPECT_GT(panel->window()->height(), plainHeight) << "the sheet grows with it";
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("file_naming_panel"));

    panel->setCanSelectLanguage(false);
    EXPECT_EQ(gapBelowName(), plain);
    EXPECT_TRUE(panel->languageButton()->isHidden());
    EXPECT_EQ(panel->window()->height(), plainHeight);
}

} // namespace
