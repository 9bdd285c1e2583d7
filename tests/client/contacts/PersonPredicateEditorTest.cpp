// The custom patient query panel as staff use it: rows built in the rule
// editor, compiled at every keystroke, menus that follow the office's
// referrers on another workstation, and the rows kept from one showing to the
// next.

#include "DarkPalette.h"
#include "OtherWorkstation.h"
#include "PseudoLanguage.h"
#include "ScreenTest.h"
#include "Screenshots.h"

#include "contacts/PersonPredicateEditorPanelController.h"
#include "contacts/PersonSearchTableViewController.h"
#include "database/QDQuery.h"
#include "results/CorvanSearchViewDataWithFalseWhereClauseResult.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using P = Predicate;

// A separator counts as an item of a QComboBox but has no text, so blank entries are left out and
// the result holds just what can be read in the menu.
QStringList itemTexts(const QComboBox *button)
{
    QStringList texts;
    for (int index = 0; index < button->count(); ++index) {
        if (!button->itemText(index).isEmpty())
            texts << button->itemText(index);
    }
    return texts;
}

// Runs the query at once and returns the names sorted, so expected lists need not follow the
// query's own order. A missing query and a failed one each give a text that matches no expected
// name. Both thus differ from an empty list, which means that a valid query found nobody, and the
// text shows up in the failure message.
QStringList foundLastNames(const std::shared_ptr<QDQuery> &query)
{
    QStringList names;
    if (!query)
        return {QStringLiteral("no query")};
    QDError error;
    const std::optional<QDResultList> rows = query->executeWithDefaultSessionUsingError(&error);
    if (!rows)
        return {QStringLiteral("failed: ") + error.description()};
    // Casting to a reference throws std::bad_cast if a row is of another type, so a wrong result
    // class ends the test instead of giving empty names.
    for (const std::shared_ptr<QDResult> &row : *rows)
        names << dynamic_cast<const CorvanSearchViewDataWithFalseWhereClauseResult &>(*row)
                     .person.nameLast.value_or(QString());
    names.sort();
    return names;
}

// The panel is created but not shown, because rows can be edited and compiled without a window.
// Tests that depend on focus or take screenshots call showPanel() first.
class PersonPredicateEditorTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        QString error;
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        // Addresses go before the persons they belong to, and the links to referrers are cleared
        // before the referrers are deleted. Every test therefore starts without any referrer, and
        // person 1 is the only one kept.
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "DELETE FROM person_address; UPDATE person SET referrer_id = NULL; DELETE FROM referrer; "
                "DELETE FROM person WHERE row_id > 1"),
            &error))
            << error.toStdString();
        // "Sm" fits Smith and Smyth, and Paris fits Smith and O'Brien, so the two conditions
        // overlap in Smith alone. That makes matching all rows and matching any row give different
        // results. The doubled quote is how SQL writes the apostrophe in O'Brien.
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO person (row_id, name_last, name_first) OVERRIDING SYSTEM VALUE VALUES (501, "
                "'Smith', 'Anna'), "
                "(502, 'Smyth', 'Paul'), (503, 'O''Brien', 'Sean');"
                "INSERT INTO person_address (person_id, city) VALUES (501, 'Paris'), (502, 'Lyon'), (503, "
                "'Paris')"),
            &error))
            << error.toStdString();
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        panel.reset(create<PersonPredicateEditorPanelController>());
        editor = panel->predicateEditor();
        ASSERT_TRUE(editor);
    }
    void TearDown() override
    {
        // The panel goes before the other workstation and the base class. From here editor points
        // to a deleted object.
        panel.reset();
        workstation.reset();
        ScreenTest::TearDown();
    }

    void showPanel()
    {
        panel->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    }

    std::unique_ptr<OtherWorkstation> workstation;
    std::unique_ptr<PersonPredicateEditorPanelController> panel;
    // Belongs to the panel and is valid as long as the panel lives.
    PersonPredicateRuleEditor *editor = nullptr;
};

TEST_F(PersonPredicateEditorTest, AFreshRowIsInvalidUntilTheFirstKeystroke)
{
    showPanel();
    ASSERT_EQ(editor->rowCount(), 1);
    const PersonPredicateRuleEditor::Line &line = editor->line(0);
    EXPECT_EQ(line.fieldButton->currentText(), QStringLiteral("Last Name"));
    EXPECT_EQ(line.operatorButton->currentText(), QStringLiteral("begins with"));
    EXPECT_EQ(line.valueStack->currentWidget(), line.textField);
    EXPECT_TRUE(line.textField->text().isEmpty());
    // A single row without a value leaves nothing to search for, and the panel then holds no query
    // at all rather than one that finds everyone.
    EXPECT_FALSE(panel->currentQuery());
    EXPECT_EQ(panel->validQueryLabel()->text(), QStringLiteral("Invalid Query"));
    EXPECT_FALSE(panel->validQueryImage().isNull());
    EXPECT_EQ(panel->window()->focusWidget(), line.textField) << "the first row takes the typing at once";
    Screenshots::save(panel->window(), "CustomQuery-fresh");

    // Shift makes this a capital S. The key goes through the line edit like real typing, so the
    // query must follow from the edit itself, without any call to compile.
    QTest::keyClick(line.textField, Qt::Key_S, Qt::ShiftModifier);
    ASSERT_TRUE(panel->currentQuery()) << "compiled at the first keystroke";
    EXPECT_EQ(panel->validQueryMessage(), QStringLiteral("Valid Query"));
    EXPECT_EQ(panel->validQueryLabel()->text(), QStringLiteral("Valid Query"));
    EXPECT_FALSE(panel->currentQuery()->pending()) << "the panel never starts its query";
    // Adds a small m, so the text is now "Sm". The query is fetched again from the panel because
    // each change compiles a new one, and foundLastNames runs it since the panel does not.
    QTest::keyClick(line.textField, Qt::Key_M);
    EXPECT_EQ(foundLastNames(panel->currentQuery()), (QStringList {"Smith", "Smyth"}));

    // Blanks alone are no value.
    line.textField->setText(QStringLiteral("   "));
    // Three blanks make the field non-empty, yet the valid query of "Sm" must be dropped, not
    // kept.
    EXPECT_FALSE(panel->currentQuery());
}

TEST_F(PersonPredicateEditorTest, EachFieldOffersItsOperatorsAndValueControl)
{
    const PersonPredicateRuleEditor::Line &line = editor->line(0);
    // The comparison covers the order of the menu as well as its entries, so a new field has to be
    // added here at its own place.
    EXPECT_EQ(itemTexts(line.fieldButton), (QStringList {"Last Name",
                                                         "First Name",
                                                         "Chart Number",
                                                         "Medicare Number",
                                                         "Medicaid Number",
                                                         "VA Number",
                                                         "EI Number",
                                                         "Social Security Number",
                                                         "Street",
                                                         "City",
                                                         "State",
                                                         "Country",
                                                         "Postal Code",
                                                         "Date Of Birth",
                                                         "Diagnosis Name",
                                                         "Goods/Service Name",
                                                         "Transcription",
                                                         "Diagnosis",
                                                         "Goods/Service",
                                                         "Referrer",
                                                         "Media File Name",
                                                         "Media File Date",
                                                         "Chart Creation Date"}));
    // Three sets of operators cover the fields typed or dated: personal data offers three ways to
    // compare, text from the history adds "matches", "is like" and "is", and dates are compared by
    // order. Menu fields offer "is" alone.
    const QStringList personText {"begins with", "ends with", "contains"};
    const QStringList historyText {"matches", "is like", "begins with", "ends with", "contains", "is"};
    const QStringList date {"is less than", "is less than or equal to", "is greater than",
                            "is greater than or equal to", "is"};
    const struct
    {
        const char *keyPath;
        QStringList operators;
        int page; // 0 text, 1 date, 2 menu
    } cases[] = {
        {"nameLast", personText, 0},
        {"postalCode", personText, 0},
        {"dateOfBirth", date, 1},
        {"diagnosisName", historyText, 0},
        {"transcription", historyText, 0},
        {"diagnosis", {"is"}, 2},
        {"product", {"is"}, 2},
        {"referrer", {"is"}, 2},
        {"mediaFileName", historyText, 0},
        {"mediaFileDate", date, 1},
        {"dateChartCreated", date, 1},
    };
    // The same row is switched from field to field, so each turn also checks that operators and
    // value control of the previous field are replaced.
    for (const auto &c : cases) {
        ASSERT_TRUE(editor->setLineField(0, QString::fromLatin1(c.keyPath))) << c.keyPath;
        EXPECT_EQ(itemTexts(line.operatorButton), c.operators) << c.keyPath;
        EXPECT_EQ(line.valueStack->currentIndex(), c.page) << c.keyPath;
    }

    // A date row compiles its day; changing the day recompiles.
    ASSERT_TRUE(editor->setLineField(0, QStringLiteral("dateOfBirth")));
    ASSERT_TRUE(editor->setLineOperator(0, P::LessThan));
    // The date is set on the control itself and nothing else is called, so the predicate read next
    // shows that the change alone led to a compilation.
    line.dateField->setDate(QDate(2000, 2, 29));
    // Even a single row is wrapped in a compound predicate, so the comparison is found as its
    // first subpredicate.
    ASSERT_EQ(panel->predicate().subpredicates().size(), 1);
    // The value must arrive as a date; a text of the same day would not be equal to this variant.
    EXPECT_EQ(panel->predicate().subpredicates().first().rightExpression().constantValue(),
              QVariant(QDate(2000, 2, 29)));
    EXPECT_TRUE(panel->currentQuery());
}

TEST_F(PersonPredicateEditorTest, AllOrAnyOfSeveralRows)
{
    const PersonPredicateRuleEditor::Line &first = editor->line(0);
    first.textField->setText(QStringLiteral("Sm"));
    // The add button belongs to the row, and the new row comes after it, at index 1.
    first.addButton->click();
    ASSERT_EQ(editor->rowCount(), 2);
    // The new row is still blank: it is left out, and the first row alone
    // restricts the search.
    EXPECT_EQ(foundLastNames(panel->currentQuery()), (QStringList {"Smith", "Smyth"}));
    EXPECT_EQ(panel->validQueryMessage(), QStringLiteral("Valid Query"));
    const PersonPredicateRuleEditor::Line &second = editor->line(1);
    ASSERT_TRUE(editor->setLineField(1, QStringLiteral("city")));
    ASSERT_TRUE(editor->setLineOperator(1, P::Contains));
    // Typed in small letters, "par" still has to find Paris. The rows now give Smith and Smyth for
    // the name, Smith and O'Brien for the city; matching all leaves Smith, the one person in both.
    second.textField->setText(QStringLiteral("par"));
    EXPECT_EQ(foundLastNames(panel->currentQuery()), (QStringList {"Smith"}));

    // Matching any joins the two results: Smith and Smyth from the first row, Smith and O'Brien
    // from the second, with Smith listed once.
    editor->setMatchesAll(false);
    EXPECT_EQ(foundLastNames(panel->currentQuery()), (QStringList {"O'Brien", "Smith", "Smyth"}));

    showPanel();
    Screenshots::save(panel->window(), "CustomQuery-two-rows");
    // Just this window's palette is changed and put back, so the application's own stays as it
    // was.
    const QPalette light = panel->window()->palette();
    panel->window()->setPalette(darkPalette());
    Screenshots::save(panel->window(), "CustomQuery-two-rows-dark");
    panel->window()->setPalette(light);

    // The row behind the reference second is gone after this click, so the checks below ask the
    // editor for its rows again.
    second.removeButton->click();
    EXPECT_EQ(editor->rowCount(), 1);
    EXPECT_FALSE(editor->line(0).removeButton->isEnabled()) << "the last row stays";
    // The editor still matches any row, but with one row left that gives the same persons as
    // matching all.
    EXPECT_EQ(foundLastNames(panel->currentQuery()), (QStringList {"Smith", "Smyth"}));
}

TEST_F(PersonPredicateEditorTest, TheReferrerMenuFollowsOtherWorkstations)
{
    ASSERT_TRUE(editor->setLineField(0, QStringLiteral("referrer")));
    const PersonPredicateRuleEditor::Line &line = editor->line(0);
    // The fixture removed every referrer, so the menu shows its placeholder and not an empty list.
    CORVAN_TRY_COMPARE(itemTexts(line.menuButton), QStringList {"No Available Referrers"});
    // The placeholder stands for row ID 0: a valid query that finds nobody.
    EXPECT_EQ(foundLastNames(panel->currentQuery()), QStringList());

    // Written through the other workstation's connection while the menu is already in use, so the
    // new entries can reach it just by an update. Referrer 72 has neither a name nor a company and
    // is listed as "name not set", so it can still be chosen.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("INSERT INTO referrer (row_id, name_first, name_last, name_company) OVERRIDING SYSTEM "
                       "VALUE VALUES (71, "
                       "'Ada', 'Lovelace', NULL), "
                       "(72, NULL, NULL, NULL); UPDATE person SET referrer_id = 71 WHERE row_id = 503")));
    CORVAN_TRY_COMPARE(itemTexts(line.menuButton), (QStringList {"Ada Lovelace", "name not set"}));
    // The menu's data is the referrer's row ID. The placeholder that was selected is gone, and the
    // first real entry has taken its place without a choice by the user.
    EXPECT_EQ(line.menuButton->currentData().toLongLong(), 71);
    // The query has followed the menu's new selection too: person 503, O'Brien, is the one linked
    // to referrer 71.
    EXPECT_EQ(foundLastNames(panel->currentQuery()), QStringList {"O'Brien"});

    // The chosen referrer stays chosen across the next update of the menu.
    line.menuButton->setCurrentIndex(1);
    // Clinic will land at the top of the menu and push the chosen entry from index 1 to index 2. A
    // selection kept by position would then point to Ada Lovelace and find O'Brien. Person 501 is
    // linked to 72 so that the right choice finds Smith instead.
    ASSERT_TRUE(workstation->exec(QStringLiteral("INSERT INTO referrer (row_id, name_company) OVERRIDING "
                                                 "SYSTEM VALUE VALUES (70, 'Clinic'); UPDATE person SET "
                                                 "referrer_id = 72 WHERE row_id = 501")));
    CORVAN_TRY_COMPARE(line.menuButton->count(), 3);
    EXPECT_EQ(itemTexts(line.menuButton), (QStringList {"Clinic", "Ada Lovelace", "name not set"}));
    EXPECT_EQ(line.menuButton->currentData().toLongLong(), 72);
    EXPECT_EQ(foundLastNames(panel->currentQuery()), QStringList {"Smith"});
}

// The diagnosis and goods/service menus name each row by its own name and
// code; a row without either reads "name not set".
TEST_F(PersonPredicateEditorTest, TheDiagnosisAndProductMenusShowNamesAndCodes)
{
    // The tables that link media to diagnoses and products are emptied before the diagnoses and
    // products themselves.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("DELETE FROM metablob_diagnosis; DELETE FROM metablob_product; DELETE FROM diagnosis; "
                       "DELETE FROM product; "
                       "INSERT INTO diagnosis (row_id, name, code) OVERRIDING SYSTEM VALUE VALUES "
                       "(81, 'Caries', 'K02'), (82, 'Gingivitis', NULL), (83, NULL, NULL);"
                       "INSERT INTO product (row_id, name, code) OVERRIDING SYSTEM VALUE VALUES "
                       "(91, 'Crown', 'C1'), (92, NULL, 'X9')")));
    // Name and code are joined by a space when both are there, as in "Caries K02". With one of
    // them missing the other stands alone, without a leading or trailing space.
    const struct
    {
        const char *keyPath;
        QStringList titles;
    } cases[] = {
        {"diagnosis", {"Caries K02", "Gingivitis", "name not set"}},
        {"product", {"Crown C1", "X9"}},
    };
    for (const auto &c : cases) {
        // Adds the key path to the message of any check that fails in this turn of the loop.
        SCOPED_TRACE(c.keyPath);
        ASSERT_TRUE(editor->setLineField(0, QString::fromLatin1(c.keyPath)));
        CORVAN_TRY_COMPARE(itemTexts(editor->line(0).menuButton), c.titles);
    }
}

TEST_F(PersonPredicateEditorTest, RowsStayFromOneShowingToTheNext)
{
    QWidget parent;
    parent.resize(900, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The apostrophe is chosen on purpose: the value must reach the database as text and not end a
    // string in the SQL.
    editor->line(0).textField->setText(QStringLiteral("O'B"));
    // Holding the first query keeps it alive, so its address cannot be given to a later one.
    // Otherwise the check that each showing ends with a different query could be misled by a
    // reused address.
    const std::shared_ptr<QDQuery> before = panel->currentQuery();
    ASSERT_TRUE(before);

    // Cancelling must not undo the rows any more than accepting does. The second turn starts from
    // the state that the first one left.
    for (const bool accept : {false, true}) {
        int code = -1;
        // The completion writes to a local of this turn, which works because the click below ends
        // the sheet before the turn is over.
        panel->runSheetForWindow(&parent, [&code](int returned) { code = returned; });
        ASSERT_TRUE(panel->isSheet());
        (accept ? panel->acceptButton() : panel->cancelButton())->click();
        EXPECT_EQ(code, accept ? 1 : 0);
        ASSERT_EQ(editor->rowCount(), 1);
        EXPECT_EQ(editor->line(0).textField->text(), QStringLiteral("O'B"));
        // Each showing ends with a compilation: a new query of the same text.
        ASSERT_TRUE(panel->currentQuery());
        EXPECT_NE(panel->currentQuery(), before);
        // The same rows must compile to the same SQL, so a new query object does not mean a
        // changed search.
        EXPECT_EQ(panel->currentQuery()->sqlWithTokens(), before->sqlWithTokens());
        EXPECT_EQ(foundLastNames(panel->currentQuery()), QStringList {"O'Brien"});
    }
}

TEST_F(PersonPredicateEditorTest, ALanguageChangeRebuildsTheEditorWithOneFreshRow)
{
    // One filled row and one blank row are set up so that a rebuilt editor can be told from an
    // untouched one by both its row count and its text.
    editor->line(0).textField->setText(QStringLiteral("Sm"));
    editor->line(0).addButton->click();
    ASSERT_EQ(editor->rowCount(), 2);

    CorvanTest::PseudoLanguage pseudo(LocalizedStrings::sharedInstance());
    pseudo.activate();
    CORVAN_TRY_COMPARE(editor->rowCount(), 1);
    // Fetched after the rebuild, because the rows from before the language change no longer exist.
    const PersonPredicateRuleEditor::Line &line = editor->line(0);
    EXPECT_TRUE(line.textField->text().isEmpty());
    EXPECT_FALSE(panel->currentQuery());
    // A text without the mark was either not translated or left over from the previous language.
    // The menus of the row and the choice between all and any are checked entry by entry, not just
    // the entry on view.
    for (const QComboBox *button : {line.fieldButton, line.operatorButton, editor->compoundTypeButton()})
        for (const QString &text : itemTexts(button))
            EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(text)) << text.toStdString();
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(panel->validQueryLabel()->text()));
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(panel->acceptButton()->text()));
    showPanel();
    Screenshots::save(panel->window(), "CustomQuery-pseudo-language");
}

// The patient search list's custom category: choosing it shows the shared
// editor as a sheet, and its query becomes the list's live query when the
// sheet ends, accepted or cancelled.
TEST_F(PersonPredicateEditorTest, TheSearchListRunsTheQueryOfTheSharedEditor)
{
    // Declared ahead of the list, which is created with this window as its parent.
    QMainWindow window;
    auto *list = create<PersonSearchTableViewController>(&window);
    window.setCentralWidget(list->view());
    window.resize(400, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The process keeps one shared editor: it follows this test's
    // connection, not the one of the test that made it.
    auto *shared = KRWindowController::sharedInstance<PersonPredicateEditorPanelController>();
    if (shared->loginManager() != &source())
        shared->setLoginManager(&source());

    // Choosing the category is enough to open the sheet; no search is started by hand.
    list->setSearchCategorySelection(10000);
    ASSERT_TRUE(shared->isSheet());
    PersonPredicateRuleEditor *sharedEditor = shared->predicateEditor();
    // The shared editor may still hold rows from an earlier use, since rows survive from one
    // showing to the next. Removing all of them leaves one fresh row, which is why line(0) can be
    // used right after.
    sharedEditor->removeAllRows();
    QTest::keyClicks(sharedEditor->line(0).textField, QStringLiteral("Sm"));
    ASSERT_TRUE(shared->currentQuery());
    shared->acceptButton()->click();
    EXPECT_FALSE(shared->isSheet());
    // The list took the query of the rows as they were; the panel's
    // closing compiled them again into a new, unstarted query.
    ASSERT_TRUE(list->viewQuery());
    EXPECT_EQ(list->viewQuery()->sqlWithTokens(), shared->currentQuery()->sqlWithTokens());
    // Smith and Smyth. Unlike the panel, the list does run its query, and the rows arrive without
    // a further call.
    CORVAN_TRY_COMPARE(list->items().size(), 2);

    // Another run of the search shows the editor again; rows that make no
    // query empty the list when it is cancelled.
    list->performSearch();
    ASSERT_TRUE(shared->isSheet());
    // The row still says "Sm" from the first showing. Clearing it leaves the panel without a
    // query, so the cancelled sheet has nothing to give to the list.
    sharedEditor->line(0).textField->clear();
    shared->cancelButton()->click();
    // The list must drop the query it was running; keeping it would show persons that the rows no
    // longer ask for.
    EXPECT_FALSE(list->viewQuery());
    EXPECT_TRUE(list->items().isEmpty());
    // The shared panel outlives this test, so it is left with a fresh row for whoever uses it
    // next.
    sharedEditor->removeAllRows();
}

} // namespace
