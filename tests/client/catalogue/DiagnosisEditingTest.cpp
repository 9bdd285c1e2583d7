// The diagnosis window's writes against the test server, with a second
// connection as another workstation: the editor keeps only the fields typed
// over a change made elsewhere, deletes ask and need the right, a picker's
// list only picks, and the ICD-10 lookup opens only a secure web address.

#include "CatalogueServerTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "catalogue/DiagnosisEditorPopoverController.h"
#include "catalogue/DiagnosisEditorViewController.h"
#include "catalogue/DiagnosisPanelController.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "support/QDError.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// Rights as the test sets them, and the pages the list asked to open.
class PageHost : public ScriptedCatalogueHost
{
public:
    QUrl icd10LookupPage() const override { return page; }
    // Records the address and reports success without starting a browser, so the lookup's result
    // hangs on its own check of the address.
    bool openWebPage(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    QUrl page;
    QList<QUrl> opened;
};

class DiagnosisEditingTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // Each test stores its own rows under fixed row IDs.
        renewDatabaseWhenUsed();
        CatalogueServerTest::SetUp();
        // The base class has granted the rights to host and made it the shared one, so both steps
        // follow its SetUp(). From here on pages is asked instead, and a test changes
        // pages.granted; host.granted no longer counts.
        pages.granted = host.granted;
        CatalogueHost::setShared(&pages);
        // The clause lets the fixed row IDs through where the column generates its own; the tests
        // select by 1 and 2.
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO diagnosis (row_id, name, code) OVERRIDING SYSTEM VALUE VALUES "
                           "(1, 'Caries', 'K02'), (2, 'Gingivitis', NULL)")));
        panel.reset(create<DiagnosisPanelController>());
        panel->showWindow();
        list = panel->diagnosisTableViewController();
        CORVAN_TRY_COMPARE(list->visibleItems().size(), qsizetype(2));
    }
    // The whole table as one text in row ID order, a missing code as a dash:
    // Caries/K02,Gingivitis/- after SetUp(). The outer coalesce turns the NULL of an empty table
    // into an empty text.
    QString diagnoses()
    {
        return database().scalar(QStringLiteral("SELECT coalesce(string_agg(name || '/' || coalesce(code, "
                                                "'-'), ',' ORDER BY row_id), '') FROM diagnosis"));
    }

    PageHost pages;
    std::unique_ptr<DiagnosisPanelController> panel;
    DiagnosisTableViewController *list = nullptr;
};

} // namespace

TEST_F(DiagnosisEditingTest, theEditorKeepsOnlyTheFieldsTypedOverAChangeElsewhere)
{
    list->selectItemsWithRowIDs({1}, false);
    ASSERT_TRUE(list->editButton()->isVisible() && list->editButton()->isEnabled());
    list->editButton()->click();
    // The same editor serves both diagnoses in this test, so its fields are awaited after each
    // opening.
    DiagnosisEditorViewController *editor =
        list->diagnosisEditorPopoverController()->popoverDiagnosisEditorViewController();
    CORVAN_TRY_COMPARE(editor->nameField()->text(), QStringLiteral("Caries"));
    Screenshots::saveLightAndDark(editor->view()->window(), QStringLiteral("DiagnosisEditorPopover"));

    // The name typed here, the code changed elsewhere: both stay.
    emit editor->nameField()->textEdited(QStringLiteral("Dental caries"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE diagnosis SET name = 'Caries 2', code = 'K02.9' WHERE row_id = 1")));
    // The arrived code proves that the change has been taken in; before that, the name check below
    // would say nothing.
    CORVAN_TRY_COMPARE(editor->codeField()->text(), QStringLiteral("K02.9"));
    // Emitting the signal leaves the field's own text alone, so the editor must have taken the
    // name from the signal and put it into the field.
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Dental caries"));
    // A name of blanks counts as none: saving is off and the label gets a colour.
    emit editor->nameField()->textEdited(QStringLiteral("  "));
    EXPECT_FALSE(editor->acceptButton()->isEnabled());
    EXPECT_TRUE(editor->nameLabelColor().isValid());
    emit editor->nameField()->textEdited(QStringLiteral("Dental caries"));
    editor->acceptButton()->click();
    // One row holds the name typed here and the code stored elsewhere; 'Caries 2' is overwritten.
    EXPECT_EQ(diagnoses(), QStringLiteral("Dental caries/K02.9,Gingivitis/-"));
    CORVAN_TRY_VERIFY(!editor->view()->window()->isVisible());

    // A name another diagnosis holds is refused by the record's rules; the
    // editor stays open with the text typed.
    ScriptedAlertPresenter alerts;
    list->selectItemsWithRowIDs({2}, false);
    list->editButton()->click();
    CORVAN_TRY_COMPARE(editor->nameField()->text(), QStringLiteral("Gingivitis"));
    emit editor->nameField()->textEdited(QStringLiteral("Dental caries"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // Saving is called directly to get at its result, with the answer to the alert queued first
    // because the alert comes up inside the call.
    EXPECT_FALSE(editor->saveChangesToDatabase());
    EXPECT_FALSE(alerts.alerts().isEmpty());
    EXPECT_EQ(diagnoses(), QStringLiteral("Dental caries/K02.9,Gingivitis/-"));
    editor->cancelButton()->click();
}

TEST_F(DiagnosisEditingTest, deletesAskNeedTheRightAndPickersOnlyPick)
{
    ScriptedAlertPresenter alerts;
    list->selectItemsWithRowIDs({2}, false);
    QPushButton *remove = list->controls().deleteButton;
    ASSERT_TRUE(remove->isVisible() && remove->isEnabled());
    // The first button keeps the row and the next one deletes it; the answer has to be queued
    // before the click, which asks the question.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    remove->click();
    EXPECT_EQ(diagnoses(), QStringLiteral("Caries/K02,Gingivitis/-"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    remove->click();
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Delete Diagnosis"));
    EXPECT_EQ(diagnoses(), QStringLiteral("Caries/K02"));
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("DiagnosisPanelWithEditing"));

    pages.granted.editOfficeDiagnosis = false;
    // Changing the rights sends no signal, so the buttons are told to look again.
    list->updateButtons();
    EXPECT_FALSE(list->editButton()->isEnabled());
    CorvanDiagnosis caries;
    caries.rowID = 1;
    caries.name = QStringLiteral("Caries");
    QDError error;
    // Called past the disabled button: the deletion checks the right itself and gives its reason
    // in the error.
    EXPECT_FALSE(list->deleteDiagnosis(caries, &error));
    EXPECT_TRUE(error.description().contains(QStringLiteral("sufficient privileges")));
    EXPECT_EQ(diagnoses(), QStringLiteral("Caries/K02"));

    DiagnosisPickerPopoverController picker;
    DiagnosisTableViewController *picking = picker.diagnosisTableViewController();
    picking->view();
    // The picker is not on screen, so isVisible() would be false even for a button on offer.
    // isHidden() is true here because the button itself was hidden.
    EXPECT_TRUE(picking->editButton()->isHidden());
    EXPECT_TRUE(picking->icd10Button()->isHidden());
    EXPECT_TRUE(picking->controls().deleteButton->isHidden());
}

TEST_F(DiagnosisEditingTest, theLookupOpensOnlyASecureWebAddress)
{
    const struct
    {
        const char *page;
        bool opened;
    } cases[] = {
        {"https://www.cms.gov/medicare-coverage-database/search.aspx", true},
        {"http://www.cms.gov/medicare-coverage-database/search.aspx", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        pages.page = QUrl(QString::fromLatin1(c.page));
        // Emptied per case, so that 1 means opened now and 0 means nothing was passed on.
        pages.opened.clear();
        EXPECT_EQ(list->showICD10SearchInDefaultBrowser(), c.opened);
        EXPECT_EQ(pages.opened.size(), c.opened ? 1 : 0);
    }
    // The program's own setting is such an address.
    ScriptedCatalogueHost plain;
    // This host does not replace the page, so the answer comes from CatalogueHost.
    EXPECT_EQ(plain.icd10LookupPage().scheme(), QStringLiteral("https"));
}

TEST_F(DiagnosisEditingTest, thePickersRowsShowTheTranslatedNamesWithoutTheirButton)
{
    // French is stored before German, yet the cell is expected to show de before fr: the order is
    // by language code, not by insertion.
    ASSERT_TRUE(database().exec("INSERT INTO localized_diagnosis_name (diagnosis_id, language_code, "
                                "localized_name) VALUES (1, 'fr', 'Carie'), (1, 'de', 'Karies')"));
    DiagnosisPickerPopoverController picker;
    DiagnosisTableViewController *picking = picker.diagnosisTableViewController();
    picking->view();
    // The picker is not opened as a popover here, so the refresh is asked for by hand.
    picking->refreshInterface();
    CORVAN_TRY_COMPARE(picking->visibleItems().size(), qsizetype(2));
    // Joins the text of the model's cells afresh at each call, so the wait below sees names that
    // arrive late.
    const auto shownText = [picking] {
        QStringList texts;
        QAbstractItemModel *model = picking->tableView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->index(row, column).data().toString();
        return texts.join(QLatin1Char('|'));
    };
    CORVAN_TRY_VERIFY(shownText().contains(QStringLiteral("de: Karies\r\nfr: Carie")));
    picking->selectItemsWithRowIDs({1}, false);
    picking->view()->show();
    Screenshots::saveLightAndDark(picking->view(), QStringLiteral("DiagnosisPickerWithTranslatedNames"));
    picking->view()->hide();
    EXPECT_FALSE(picking->showLocalizationButton());
    EXPECT_TRUE(picking->controls().addButton->isHidden());
}

TEST_F(DiagnosisEditingTest, anEmptyPickerSaysWhereDiagnosesAreAdded)
{
    // The picker adds none itself; with none stored (a new office, a claim's
    // first charge line) its empty list names the menu item that adds them.
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM diagnosis")));
    // The window's list is awaited first, which shows that the deletion has come through before
    // the placeholders are compared.
    CORVAN_TRY_COMPARE(list->visibleItems().size(), qsizetype(0));
    EXPECT_EQ(list->tableView()->placeholderText(), QString()) << "the diagnosis window has its add button";

    DiagnosisPickerPopoverController picker;
    DiagnosisTableViewController *picking = picker.diagnosisTableViewController();
    picking->view();
    picking->refreshInterface();
    EXPECT_TRUE(picking->controls().addButton->isHidden());
    EXPECT_EQ(picking->tableView()->placeholderText(),
              QStringLiteral("No diagnosis to pick. Diagnoses are added with Tools > Diagnosis."));
    picking->view()->show();
    Screenshots::saveLightAndDark(picking->view(), QStringLiteral("DiagnosisPickerEmpty"));
    picking->view()->hide();
}
