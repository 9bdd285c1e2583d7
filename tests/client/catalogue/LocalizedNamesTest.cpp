// The names of diagnoses and products in further languages on the server:
// reached from the diagnosis and product windows, their rows' texts and
// fallbacks, adding with a machine-translated proposal that gives way to the
// untranslated name when the service does not answer in time, editing over
// another workstation's change, deleting, and the edit rights asked at
// every write.

#include "CatalogueServerTest.h"
#include "ManualClock.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "WebServerStub.h"
#include "catalogue/DiagnosisPanelController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "catalogue/LocalizedDiagnosisNamePanelController.h"
#include "catalogue/LocalizedDiagnosisNameTableViewController.h"
#include "catalogue/LocalizedProductNamePanelController.h"
#include "catalogue/LocalizedProductNameTableViewController.h"
#include "catalogue/ProductPanelController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "catalogue/ProductTableViewController.h"
#include "chart/CorvanTranslationService.h"
#include "ui/ResizingPopover.h"
#include "ui/Window.h"
#include "uicontrols/TextFieldPopoverController.h"

#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using CorvanTest::waitFor;
using DiagnosisNameRow = LocalizedDiagnosisNameTableViewController_DataObject;

// A translation takes two requests: the first finds out the language of the text, the second
// translates it. The tests script an answer for each path and count the requests to see how far
// the service got.
const QString detectPath = QStringLiteral("/language/translate/v2/detect");
const QString translatePath = QStringLiteral("/language/translate/v2");

// The two names' sheets are shared instances that outlive a test, while the diagnosis and product
// windows belong to the fixture. Rights are switched through host.granted in the middle of a test,
// and the translation service is pointed at a local stub.
class LocalizedNamesTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        host.granted.editOfficeProduct = true;
        // Names, price list items and inventory go before the diagnoses and products whose ids
        // they hold, so that no foreign key stands in the way.
        ASSERT_TRUE(database().exec("DELETE FROM metablob_diagnosis; DELETE FROM localized_diagnosis_name; "
                                    "DELETE FROM diagnosis; DELETE FROM localized_product_name; "
                                    "DELETE FROM price_list_item; DELETE FROM metablob_product; "
                                    "DELETE FROM inventory; DELETE FROM product"));
        // The translation service is shared by all tests and keeps its endpoint. Without this line
        // it would still point at the stub of an earlier test, which is gone by now.
        CorvanTranslationService::sharedInstance().setEndpoint(service.root());
        CorvanTranslationService::sharedInstance().setKey(QStringLiteral("test"));
    }
    void TearDown() override
    {
        // A failed assertion can leave a sheet open, and as a shared instance it would still be
        // open in the next test. The casts give both panels one common type, which the braced list
        // needs.
        for (KRWindowController *panel : {static_cast<KRWindowController *>(diagnosisNames()),
                                          static_cast<KRWindowController *>(productNames())})
            if (panel->window()->isVisible())
                panel->closeWithCode(0);
        // The windows are destroyed before the base fixture is taken down, so none outlives what
        // that fixture set up for it.
        diagnoses.reset();
        products.reset();
        CatalogueServerTest::TearDown();
    }

    static LocalizedDiagnosisNamePanelController *diagnosisNames()
    {
        return KRWindowController::sharedInstance<LocalizedDiagnosisNamePanelController>();
    }
    static LocalizedProductNamePanelController *productNames()
    {
        return KRWindowController::sharedInstance<LocalizedProductNamePanelController>();
    }

    // The diagnosis window, shown, with the row of that diagnosis selected;
    // its translations button opens the names' sheet.
    LocalizedDiagnosisNameTableViewController *openNamesOfDiagnosis(qint64 diagnosisID)
    {
        diagnoses.reset(create<DiagnosisPanelController>());
        diagnoses->window();
        follow(diagnoses.get());
        diagnoses->showWindow();
        DiagnosisTableViewController *list = diagnoses->diagnosisTableViewController();
        // The rows arrive some time after the window is shown, and a row can only be selected by
        // its id once it is in the list.
        if (!waitFor([&] { return list->controllerArrangedObjects().size() > 0; }))
            return nullptr;
        list->selectItemsWithRowIDs({diagnosisID}, false);
        QPushButton *button = list->localizationButton();
        EXPECT_TRUE(button && button->isVisibleTo(diagnoses->window()) && button->isEnabled());
        button->click();
        follow(diagnosisNames());
        EXPECT_TRUE(diagnosisNames()->window()->isVisible());
        return diagnosisNames()->localizedDiagnosisNameTableViewController();
    }

    // Only for a list of diagnosis names, since the cast to the row class is unchecked. It
    // searches items() anew at each call, so inside waitFor() it sees the rows of the latest read.
    // Gives nullptr when no row has the code.
    static std::shared_ptr<DiagnosisNameRow> rowWithCode(KRTableViewController *list, const QString &code)
    {
        for (const std::shared_ptr<KRDataObject> &item : list->items()) {
            auto row = std::static_pointer_cast<DiagnosisNameRow>(item);
            if (row->languageCode() == code)
                return row;
        }
        return nullptr;
    }

    // The translation service on 127.0.0.1; detects English and translates
    // into "Karies" unless a test says otherwise.
    WebServerStub service;
    // An answer is queued with answerNext() before the step that raises the alert. The alerts
    // raised are kept in order, so a test that expects a second one finds it at index 1 and a size
    // of 2.
    ScriptedAlertPresenter alerts;
    // Held by the fixture and not by the test, so that TearDown() can destroy the window even when
    // an assertion ends the test early.
    std::unique_ptr<DiagnosisPanelController> diagnoses;
    std::unique_ptr<ProductPanelController> products;
};

// One continuous story in which each step builds on the one before. The list goes from two names
// (fr, xq) to three with de, and back to two once fr is deleted.
TEST_F(LocalizedNamesTest, DiagnosisNamesAreListedAddedEditedAndDeleted)
{
    service.serve(detectPath, R"({"data":{"detections":[[{"language":"en"}]]}})");
    service.serve(translatePath, R"({"data":{"translations":[{"translatedText":"Karies"}]}})");
    const qint64 caries =
        insert("INSERT INTO diagnosis (name, code) VALUES ('Caries', 'K02') RETURNING row_id");
    // The id is kept because this row is later selected, renamed behind the list's back and
    // deleted.
    const qint64 french = insert(QStringLiteral("INSERT INTO localized_diagnosis_name (diagnosis_id, "
                                                "language_code, localized_name) VALUES (%1, 'fr', 'Carie') "
                                                "RETURNING row_id")
                                     .arg(caries));
    // One row for two fallbacks: a code without a language name and a NULL name.
    insert(
        QStringLiteral("INSERT INTO localized_diagnosis_name (diagnosis_id, language_code, localized_name) "
                       "VALUES (%1, 'xq', NULL) RETURNING row_id")
            .arg(caries));

    LocalizedDiagnosisNameTableViewController *list = openNamesOfDiagnosis(caries);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->diagnosisButtonTitle(), "Caries");
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 2; }));
    // A language the system cannot name shows its code on both sides; a
    // name never stored reads "name not set".
    const std::shared_ptr<DiagnosisNameRow> unnamed = rowWithCode(list, QStringLiteral("xq"));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->languageString(), "xq");
    EXPECT_EQ(unnamed->combinedLanguageInfo(), "xq: xq");
    EXPECT_EQ(unnamed->localizedName(), "name not set");
    EXPECT_EQ(rowWithCode(list, QStringLiteral("fr"))->combinedLanguageInfo(), "fr: French");
    // The unnamed "xq" row counts as well: a language is taken as soon as a row holds its code,
    // whether or not a name is stored.
    EXPECT_EQ(list->currentLanguageCodes().size(), 2);

    // Adding German: the proposal is the machine translation; what is
    // accepted is stored trimmed, and German is no longer offered.
    list->proposeNameForLanguage(QStringLiteral("de"), list->addButton());
    // The popover's controller does not exist until the proposal is settled, so the wait is first
    // for the controller and then for the popover to be on screen.
    ASSERT_TRUE(waitFor([&] { return list->textFieldPopoverController(); }));
    // The pointer stays in use below: the same controller shows the later edits of this list, each
    // with its own text and title.
    TextFieldPopoverController *popover = list->textFieldPopoverController();
    ASSERT_TRUE(waitFor([&] { return popover->popover() && popover->popover()->isShown(); }));
    // "Karies" can only come from the stub; the diagnosis itself is called "Caries".
    EXPECT_EQ(popover->stringValue(), "Karies");
    EXPECT_EQ(popover->titleString(), "de: German");
    popover->setStringValue(QStringLiteral("  Karies "));
    Screenshots::saveLightAndDark(popover->popover(), QStringLiteral("catalogue-diagnosis-name-proposal"));
    popover->popoverTextFieldViewController()->acceptButton()->click();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3; }));
    // Read from the table, to see what was really stored: the blanks typed on both sides must be
    // gone.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT localized_name FROM localized_diagnosis_name "
                                               "WHERE diagnosis_id = %1 AND language_code = 'de'")
                                    .arg(caries)),
              "Karies");
    EXPECT_TRUE(list->currentLanguageCodes().contains("de"));
    Screenshots::saveLightAndDark(diagnosisNames()->window(), QStringLiteral("catalogue-diagnosis-names"));

    // Editing: another workstation renamed the French name since it was
    // read, so the edit is refused and said; the list shows the stored name.
    list->selectItemsWithRowIDs({french}, false);
    const std::shared_ptr<DiagnosisNameRow> frenchRow = rowWithCode(list, QStringLiteral("fr"));
    EXPECT_FALSE(frenchRow->editButtonHidden());
    EXPECT_TRUE(list->editButton()->isEnabled());
    list->showLocalizedDiagnosisNameEditorPopover(list->editButton());
    EXPECT_EQ(popover->stringValue(), "Carie");
    EXPECT_EQ(popover->titleString(), "fr: French");
    // Changed while the popover is open. The edit started from "Carie", but the table now holds
    // "Carie dentaire", so accepting must not overwrite it.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "UPDATE localized_diagnosis_name SET localized_name = 'Carie dentaire' WHERE row_id = %1")
            .arg(french)));
    popover->setStringValue(QStringLiteral("Caries dentaire"));
    // Queued before the click, because the alert is raised and answered while the click is
    // handled; the count is checked right after it without a wait.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    popover->popoverTextFieldViewController()->acceptButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, "Execution Error");
    EXPECT_EQ(alerts.alerts()[0].informativeText,
              "The command could not be completed and changes were not saved to the database.");
    // After the refusal the list reads the names again by itself; the test does not ask for it.
    ASSERT_TRUE(waitFor(
        [&] { return rowWithCode(list, QStringLiteral("fr"))->localizedName() == "Carie dentaire"; }));
    // Once read again, the edit goes through.
    list->selectItemsWithRowIDs({french}, false);
    // This time the editor opens from the row as stored, "Carie dentaire", so nothing has changed
    // in between and the name is written.
    list->showLocalizedDiagnosisNameEditorPopover(list->editButton());
    popover->setStringValue(QStringLiteral("Carie des dents"));
    popover->popoverTextFieldViewController()->acceptButton()->click();
    ASSERT_TRUE(waitFor(
        [&] { return rowWithCode(list, QStringLiteral("fr"))->localizedName() == "Carie des dents"; }));

    // Without the right, nothing is written and the user is told; the
    // buttons say so beforehand.
    host.granted.editOfficeDiagnosis = false;
    list->selectItemsWithRowIDs({french}, false);
    EXPECT_TRUE(rowWithCode(list, QStringLiteral("fr"))->editButtonHidden());
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // Called directly and not through a button, so it is the check inside the delete that refuses.
    // It returns false and leaves the row in place.
    EXPECT_FALSE(list->deleteSelectedLocalizedName());
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[1].messageText, "Invalid Permissions");
    host.granted.editOfficeDiagnosis = true;

    // Deleting French offers French again.
    EXPECT_TRUE(list->deleteSelectedLocalizedName());
    // The French row was still selected after the refused attempt, so the delete needed no new
    // selection. The rows xq and de remain.
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 2; }));
    EXPECT_FALSE(list->currentLanguageCodes().contains("fr"));
    // Still the two alerts from before: a permitted delete raises none.
    EXPECT_EQ(alerts.alerts().size(), 2);

    // The sheet ends with its one button.
    ASSERT_TRUE(diagnosisNames()->acceptButton());
    EXPECT_EQ(diagnosisNames()->acceptButton()->text(), "Done");
    diagnosisNames()->acceptButton()->click();
    EXPECT_FALSE(diagnosisNames()->window()->isVisible());
}

// The title falls back in steps: the name, then the code, then "name not set". Only when there is
// no diagnosis at all does it ask the user to select one.
TEST_F(LocalizedNamesTest, TheOwnerButtonNamesTheDiagnosisOrAsksForOne)
{
    auto *list = create<LocalizedDiagnosisNameTableViewController>();
    // Takes ownership at once, so the list is destroyed however the test ends; the plain pointer
    // is only for use.
    std::unique_ptr<LocalizedDiagnosisNameTableViewController> keep(list);
    list->view();
    struct Case
    {
        // The owner flag separates having no diagnosis from having one with neither name nor code,
        // two cases that look alike in the other fields but show different titles.
        std::optional<QString> name, code;
        bool owner;
        const char *title;
    };
    for (const Case &c : {Case {QStringLiteral("Caries"), QStringLiteral("K02"), true, "Caries"},
                          Case {std::nullopt, QStringLiteral("K02"), true, "K02"},
                          Case {std::nullopt, std::nullopt, true, "name not set"},
                          Case {std::nullopt, std::nullopt, false, "Select Diagnosis"}}) {
        std::optional<CorvanDiagnosis> diagnosis;
        if (c.owner) {
            // No rowID is set, so even the diagnosis with a name counts as not stored. The checks
            // on the query and the add button rest on this.
            diagnosis.emplace();
            diagnosis->name = c.name;
            diagnosis->code = c.code;
        }
        list->setCurrentDiagnosis(diagnosis);
        EXPECT_EQ(list->diagnosisButtonTitle(), c.title);
        EXPECT_EQ(list->ownerButton()->text(), c.title);
        // Without a stored diagnosis there is nothing to list or add to.
        EXPECT_FALSE(list->viewQuery());
        EXPECT_FALSE(list->addButton()->isEnabled());
    }
}

// What is proposed for a new language: the translation when the service
// gives one, else the name as it is: the service refuses, or is silent
// until the wait ends (its late answer then changes nothing). A diagnosis
// without a name proposes nothing and asks nobody.
TEST_F(LocalizedNamesTest, TheProposalIsTheTranslationOrTheNameAsItIs)
{
    // The requests field is the total the stub must have seen by the end of the case, including
    // those made after the wait had ended.
    struct Case
    {
        const char *what;
        std::optional<QString> name;
        enum { Translates, Refuses, Silent } service;
        QString proposal;
        int requests;
    };
    // How the request counts come about: a translation needs detection and translation, 2. A
    // refused detection ends there, 1. In the silent case the detection is held, and once released
    // it is followed by a late translation, 2. Without a name nothing is sent, 0.
    const QList<Case> cases = {
        {"translated", QStringLiteral("Caries"), Case::Translates, QStringLiteral("Karies"), 2},
        {"refused", QStringLiteral("Caries"), Case::Refuses, QStringLiteral("Caries"), 1},
        {"silent", QStringLiteral("Caries"), Case::Silent, QStringLiteral("Caries"), 2},
        {"no name", std::nullopt, Case::Translates, QString(), 0},
    };
    // Numbers the stored names, giving 'Caries 1', 'Caries 2' and 'Caries 3'. The case without a
    // name stores NULL and takes no number.
    int stored = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new stub for each case starts its count of requests at zero. The service has to be
        // pointed at it again, as SetUp() chose the fixture's own stub.
        WebServerStub stub;
        CorvanTranslationService::sharedInstance().setEndpoint(stub.root());
        stub.serve(detectPath, R"({"data":{"detections":[[{"language":"en"}]]}})");
        stub.serve(translatePath, R"({"data":{"translations":[{"translatedText":"Karies"}]}})");
        // Replaces the detection answer set just above with a server error, while the translation
        // would still be available. That shows that a failed detection is enough to fall back to
        // the name.
        if (c.service == Case::Refuses)
            stub.answer(detectPath, WebServerStub::Answer(500, "{}"));
        // The request is received but stays unanswered until release(), which is different from an
        // error: only the end of the wait can settle the proposal.
        if (c.service == Case::Silent)
            stub.hold(detectPath);
        // Time moves only through advance(). A slow machine cannot end the wait early in the other
        // cases, and the silent case does not have to sit it out. Declared before the list that
        // uses it, so it is destroyed after the list.
        ManualClock clock(QDateTime::currentDateTime());
        CorvanDiagnosis diagnosis;
        // The record keeps the plain name while the table holds it with a number. The expected
        // "Caries" shows that the proposal starts from the record handed over and not from the
        // stored row.
        diagnosis.name = c.name;
        // Stored under names of their own: diagnosis names are unique.
        diagnosis.rowID =
            qint32(insert(QStringLiteral("INSERT INTO diagnosis (name) VALUES (%1) RETURNING row_id")
                              .arg(c.name ? QStringLiteral("'%1 %2'").arg(*c.name).arg(++stored)
                                          : QStringLiteral("NULL"))));

        auto *list = create<LocalizedDiagnosisNameTableViewController>();
        std::unique_ptr<LocalizedDiagnosisNameTableViewController> keep(list);
        list->view();
        // Set before the proposal is asked for, so that its wait is timed by this clock from the
        // start.
        list->setTimerClock(&clock);
        list->setCurrentDiagnosis(diagnosis);
        // The popover needs a widget to open from, and here a small visible one takes the place of
        // the add button.
        QWidget anchor;
        anchor.resize(100, 30);
        anchor.show();
        list->proposeNameForLanguage(QStringLiteral("de"), &anchor);
        if (c.service == Case::Silent) {
            // The detection must have reached the stub before the clock moves, so that the wait
            // ends with a request really under way. Until then no popover may appear.
            ASSERT_TRUE(waitFor([&] { return stub.requests().size() == 1; }));
            EXPECT_FALSE(list->textFieldPopoverController());
            // Moving the clock by exactly the waiting time is enough to end the wait and open the
            // popover with the untranslated name.
            clock.advance(LocalizedDiagnosisNameTableViewController::translationWaitSeconds);
        }
        ASSERT_TRUE(waitFor([&] { return list->textFieldPopoverController(); }));
        TextFieldPopoverController *popover = list->textFieldPopoverController();
        ASSERT_TRUE(waitFor([&] { return popover->popover() && popover->popover()->isShown(); }));
        EXPECT_EQ(popover->stringValue(), c.proposal);
        // An empty proposal cannot be accepted, so in the case without a name the user has to type
        // one first.
        EXPECT_EQ(popover->popoverTextFieldViewController()->canAccept(), !c.proposal.isEmpty());
        if (c.service == Case::Silent) {
            // The late answers (detection, then translation) find the
            // proposal over: what the user typed stays.
            popover->setStringValue(QStringLiteral("Typed"));
            // The service's network manager is found among its child objects. Its finished signal
            // is the one sign that a late answer has arrived, as nothing visible is meant to
            // change.
            auto *network = CorvanTranslationService::sharedInstance().findChild<QNetworkAccessManager *>();
            ASSERT_TRUE(network);
            // Set up before the release, or the first answer could be missed. The test waits for
            // two: the held detection and the translation it sets off. Checking the text after
            // only one would prove too little.
            QSignalSpy answered(network, &QNetworkAccessManager::finished);
            stub.release(detectPath);
            ASSERT_TRUE(waitFor([&] { return answered.size() == 2; }));
            EXPECT_EQ(popover->stringValue(), "Typed");
            EXPECT_TRUE(popover->popover() && popover->popover()->isShown());
        }
        // Counted last, so that the silent case includes its late translation and the case without
        // a name has had every chance to send something.
        EXPECT_EQ(stub.requests().size(), c.requests);
        popover->popoverTextFieldViewController()->cancelButton()->click();
        // No timer may be left behind, also when the answer came in time and the wait was cut
        // short.
        EXPECT_EQ(clock.pendingCount(), 0);
    }
}

// Follows the right to edit products through three places: the button in the product window, the
// moment a name is written, and the second attempt once the right is back. In between it changes
// the product from within the sheet.
TEST_F(LocalizedNamesTest, ProductNamesOpenFromTheProductWindowForUsersWhoMayEditProducts)
{
    service.serve(detectPath, R"({"data":{"detections":[[{"language":"en"}]]}})");
    service.serve(translatePath, R"({"data":{"translations":[{"translatedText":"Zahnseide"}]}})");
    const qint64 floss =
        insert("INSERT INTO product (name, code, type) VALUES ('Floss', 'F1', 1) RETURNING row_id");
    insert(QStringLiteral("INSERT INTO localized_product_name (product_id, language_code, localized_name) "
                          "VALUES (%1, 'fr', 'Fil dentaire') RETURNING row_id")
               .arg(floss));
    products.reset(create<ProductPanelController>());
    products->window();
    follow(products.get());
    products->showWindow();
    ProductTableViewController *list = products->productTableViewController();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 1; }));
    QPushButton *button = list->localizationButton();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisibleTo(products->window()));
    // Nothing selected, or no right to edit products: the button is off.
    EXPECT_FALSE(button->isEnabled());
    // Withdrawn before the row is selected, so the button must stay off although a product is now
    // chosen.
    host.granted.editOfficeProduct = false;
    list->selectItemsWithRowIDs({floss}, false);
    EXPECT_FALSE(button->isEnabled());
    host.granted.editOfficeProduct = true;
    // The selection is cleared and made again so that the button's state is worked out under the
    // right just granted.
    list->selectItemsWithRowIDs({}, false);
    list->selectItemsWithRowIDs({floss}, false);
    ASSERT_TRUE(button->isEnabled());
    Screenshots::saveLightAndDark(products->window(),
                                  QStringLiteral("catalogue-products-translations-button"));
    button->click();
    ASSERT_TRUE(productNames()->window()->isVisible());
    follow(productNames());
    LocalizedProductNameTableViewController *names =
        productNames()->localizedProductNameTableViewController();
    EXPECT_EQ(names->productButtonTitle(), "Floss");
    ASSERT_TRUE(waitFor([&] { return names->items().size() == 1; }));

    // The product button picks another product (in a list without names per
    // language); its names follow.
    const qint64 brush =
        insert("INSERT INTO product (name, code, type) VALUES ('Brush', 'B1', 1) RETURNING row_id");
    // Brush was inserted after the product window had loaded its one row. The picker must show
    // two, so its list has to read the products for itself.
    names->ownerButton()->click();
    auto *picker = qobject_cast<ProductPickerPopoverController *>(names->ownerPicker());
    ASSERT_TRUE(picker && picker->popover() && picker->popover()->isShown());
    ProductTableViewController *pickerList =
        picker->productPickerViewController()->productTableViewController();
    EXPECT_FALSE(pickerList->showLocalizationString());
    ASSERT_TRUE(waitFor([&] { return pickerList->controllerArrangedObjects().size() == 2; }));
    pickerList->selectItemsWithRowIDs({brush}, false);
    // Closing with Accept is what hands the selected product over to the sheet.
    picker->closeWithReturnCode(KRPopoverController::Accept);
    EXPECT_EQ(names->productButtonTitle(), "Brush");
    // Brush has no names in other languages, so an empty list shows that the names now belong to
    // the new product and not to Floss.
    ASSERT_TRUE(waitFor([&] { return names->items().isEmpty(); }));
    // Back to Floss without the picker: a record with only the id and the name is enough to list
    // its names.
    CorvanProduct flossRecord;
    flossRecord.rowID = qint32(floss);
    flossRecord.name = QStringLiteral("Floss");
    names->setCurrentProduct(flossRecord);
    ASSERT_TRUE(waitFor([&] { return names->items().size() == 1; }));

    names->proposeNameForLanguage(QStringLiteral("de"), names->addButton());
    ASSERT_TRUE(waitFor([&] { return names->textFieldPopoverController(); }));
    TextFieldPopoverController *popover = names->textFieldPopoverController();
    // Waits for the translated text itself, so the accept below writes the proposal and not an
    // empty field.
    ASSERT_TRUE(waitFor([&] { return popover->stringValue() == "Zahnseide"; }));
    // The right is asked when the name is written, not only when the sheet
    // opened.
    host.granted.editOfficeProduct = false;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    popover->popoverTextFieldViewController()->acceptButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, "Invalid Permissions");
    // Only the French name from the start is there: the refused write left no row behind.
    EXPECT_EQ(database().scalar("SELECT count(*) FROM localized_product_name"), "1");
    host.granted.editOfficeProduct = true;
    names->proposeNameForLanguage(QStringLiteral("de"), names->addButton());
    // The controller is the one from the first attempt and could still hold its text. The popover
    // must therefore be on screen as well before the text counts as the new proposal.
    ASSERT_TRUE(waitFor([&] {
        return popover->popover() && popover->popover()->isShown() && popover->stringValue() == "Zahnseide";
    }));
    popover->popoverTextFieldViewController()->acceptButton()->click();
    ASSERT_TRUE(waitFor([&] { return names->items().size() == 2; }));
    Screenshots::saveLightAndDark(productNames()->window(), QStringLiteral("catalogue-product-names"));
    // The product list shows the new line too.
    ASSERT_TRUE(waitFor([&] {
        // Looks for Floss by its id, since after a new read the list may hold Brush too. The names
        // form one text with a line for each language, German before French, although French was
        // stored first. Gives false until both lines are there, so the wait goes on.
        for (const std::shared_ptr<KRDataObject> &item : list->controllerArrangedObjects())
            if (item->rowID() == floss)
                return std::static_pointer_cast<ProductTableViewController_DataObject>(item)
                           ->localizedProductString()
                       == "de: Zahnseide\r\nfr: Fil dentaire";
        return false;
    }));
    productNames()->acceptButton()->click();
}

} // namespace
