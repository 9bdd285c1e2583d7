// The dictation pool and its transcription editor against the test server,
// with another workstation changing the same rows: what is saved when, what
// a refresh keeps, and what the user is asked.

#include "ChartScreenTest.h"
#include "PseudoLanguage.h"
#include "Screenshots.h"
#include "ScriptedStaffPicker.h"
#include "VirtualMicrophone.h"
#include "chart/AudioPlaybackViewController.h"
#include "chart/ChartHost.h"
#include "chart/ChartPreferences.h"
#include "chart/DictationEditorPanelController.h"
#include "chart/DictationEditorViewController.h"
#include "chart/DictationTableViewController.h"
#include "chart/DictationViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/StaffPicking.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class DictationPool : public ChartScreenTest
{
protected:
    void SetUp() override
    {
        SetUpWithEmptyTables({QStringLiteral("dictation")});
        ChartPreferences::setShared(&preferences);
    }
    void TearDown() override
    {
        // The staff members made here go again: the program's staff list is
        // shared by every suite of the process.
        for (int staff : staffMade) {
            workstation->exec(
                QStringLiteral("UPDATE dictation SET pending_staff_id = NULL WHERE pending_staff_id = %1; "
                               "DELETE FROM staff WHERE row_id = %1; DELETE FROM person WHERE row_id = %1")
                    .arg(staff));
        }
        if (!staffMade.isEmpty()) {
            CORVAN_TRY_VERIFY(std::none_of(staffMade.cbegin(), staffMade.cend(), [](int staff) {
                return Globals::sharedInstance().staffWithRowID(staff).has_value();
            }));
        }
        delete editor;
        delete pool;
        ChartPreferences::setShared(nullptr);
        ChartScreenTest::TearDown();
    }

    // A recording with its transcription, and its dictation; the dictation.
    CorvanDictation makeDictation(const QString &transcription, std::optional<int> status = 1)
    {
        const int blob = insert(QStringLiteral("INSERT INTO blob (row_id, file_name) VALUES (next_blob_id(), "
                                               "'dictation.m4a')"));
        const int metablob =
            insert(QStringLiteral("INSERT INTO metablob (file_data_blob_id, transcription) VALUES (%1, '%2')")
                       .arg(blob)
                       .arg(transcription));
        CorvanDictation dictation;
        dictation.metablobID = metablob;
        dictation.pendingStatus = status;
        dictation.rowID =
            insert(QStringLiteral("INSERT INTO dictation (metablob_id, pending_status) VALUES (%1, %2)")
                       .arg(metablob)
                       .arg(status ? QString::number(*status) : QStringLiteral("NULL")));
        return dictation;
    }
    QString storedTranscription(const CorvanDictation &dictation)
    {
        return value(
            QStringLiteral("SELECT coalesce(transcription, '<null>') FROM metablob WHERE row_id = %1")
                .arg(*dictation.metablobID));
    }
    void changeTranscriptionElsewhere(const CorvanDictation &dictation, const QString &text)
    {
        ASSERT_TRUE(
            workstation->exec(QStringLiteral("UPDATE metablob SET transcription = '%1' WHERE row_id = %2")
                                  .arg(text)
                                  .arg(*dictation.metablobID)));
    }
    // Opens the dictation in the editor and waits until it can be typed in.
    void open(const CorvanDictation &dictation)
    {
        if (!editor)
            editor = create<DictationEditorViewController>();
        editor->setCurrentDictation(dictation);
        CORVAN_TRY_VERIFY(editor->editedMetablob() && editor->editedDictation()
                          && editor->editedMetablob()->rowID == dictation.metablobID);
    }
    void type(const QString &text)
    {
        editor->transcriptionTextView()->selectAll();
        editor->transcriptionTextView()->insertPlainText(text);
    }

    // An active staff member with a person of his own; his row ID.
    int makeStaff(const QString &label)
    {
        const int staff =
            insert(QStringLiteral("WITH p AS (INSERT INTO person (name_last) VALUES ('%1') RETURNING "
                                  "row_id) INSERT INTO staff (row_id, label, is_active) SELECT row_id, "
                                  "'%1', true FROM p")
                       .arg(label));
        staffMade.append(staff);
        return staff;
    }

    QList<int> staffMade;
    InMemoryChartPreferences preferences;
    ScriptedStaffPicker staffPicker;
    // The logged-in user's staff record (none until a test logs one in).
    struct LoggedInUser : InstalledHost<ChartHost>
    {
        std::optional<CorvanStaff> currentUserStaff() const override { return staff; }
        std::optional<CorvanStaff> staff;
    } user;
    DictationEditorViewController *editor = nullptr;
    DictationViewController *pool = nullptr;
};

TEST_F(DictationPool, SwitchingDictationsSavesTheTypedTranscription)
{
    const CorvanDictation first = makeDictation(QStringLiteral("first"));
    const CorvanDictation second = makeDictation(QStringLiteral("second"));
    open(first);
    EXPECT_EQ(editor->transcriptionTextView()->toPlainText(), QStringLiteral("first"));
    EXPECT_EQ(editor->dictationStatusButton()->selectedTag(), 1);
    type(QStringLiteral("first, corrected"));
    EXPECT_TRUE(editor->canAccept());
    open(second);
    EXPECT_EQ(storedTranscription(first), QStringLiteral("first, corrected"));
    EXPECT_EQ(editor->transcriptionTextView()->toPlainText(), QStringLiteral("second"));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // The same dictation again (the list re-ran) neither saves nor reloads.
    type(QStringLiteral("second, typing"));
    editor->setCurrentDictation(second);
    EXPECT_EQ(storedTranscription(second), QStringLiteral("second"));
    EXPECT_EQ(editor->transcriptionString(), QStringLiteral("second, typing"));

    // An emptied transcription is stored as an empty text, not as none.
    type(QString());
    editor->setCurrentDictation(std::nullopt);
    EXPECT_EQ(storedTranscription(second), QString());
    EXPECT_FALSE(editor->editedMetablob());
}

// Answers as scripted, after running the test's step for the alert.
class AlertsWithAStep : public ScriptedAlertPresenter
{
public:
    std::function<void()> step;
    int runModal(const Alert &alert) override
    {
        if (step)
            step();
        return ScriptedAlertPresenter::runModal(alert);
    }
};

TEST_F(DictationPool, AFailedSaveKeepsTheTextUntilTheUserDiscardsIt)
{
    const CorvanDictation first = makeDictation(QStringLiteral("first"));
    const CorvanDictation second = makeDictation(QStringLiteral("second"));
    struct Case
    {
        bool connectionLost; // else changed elsewhere before the editor heard of it
        int answer;
        QStringList buttons;
        QString stored;
    };
    const QStringList tryAgainOrDiscard {QStringLiteral("Try Again"), QStringLiteral("Discard")};
    const QStringList keepOrTake {QStringLiteral("Keep My Changes"), QStringLiteral("Take Their Changes")};
    const Case cases[] = {
        {true, AlertPresenter::FirstButtonReturn, tryAgainOrDiscard, QStringLiteral("typed here")},
        {true, AlertPresenter::FirstButtonReturn + 1, tryAgainOrDiscard, QStringLiteral("first")},
        {false, AlertPresenter::FirstButtonReturn, keepOrTake, QStringLiteral("typed here")},
        {false, AlertPresenter::FirstButtonReturn + 1, keepOrTake, QStringLiteral("changed")},
    };
    for (const Case &c : cases) {
        open(first);
        type(QStringLiteral("typed here"));
        AlertsWithAStep answers;
        if (c.connectionLost) {
            source().loseConnection();
            // The connection is back by the time the user tries again.
            answers.step = [this] { ASSERT_TRUE(source().connectAndPublish()); };
        } else {
            changeTranscriptionElsewhere(first, QStringLiteral("changed"));
        }
        answers.answerNext(c.answer);
        editor->setCurrentDictation(second);
        ASSERT_EQ(answers.alerts().size(), 1);
        EXPECT_EQ(answers.alerts().first().buttonTitles, c.buttons);
        EXPECT_EQ(storedTranscription(first), c.stored) << c.connectionLost << c.answer;
        if (!source().queriesInstance()) {
            ASSERT_TRUE(source().connectAndPublish());
        }
        changeTranscriptionElsewhere(first, QStringLiteral("first"));
        CORVAN_TRY_VERIFY(editor->editedMetablob() && editor->editedMetablob()->rowID == second.metablobID);
    }
}

TEST_F(DictationPool, ARefreshWithAnotherWorkstationsChangeAsksBeforeOverwriting)
{
    const CorvanDictation dictation = makeDictation(QStringLiteral("original"));
    const CorvanDictation other = makeDictation(QStringLiteral("other"));

    // Nothing typed here: the other workstation's text simply shows.
    open(dictation);
    changeTranscriptionElsewhere(dictation, QStringLiteral("theirs 1"));
    CORVAN_TRY_COMPARE(editor->transcriptionTextView()->toPlainText(), QStringLiteral("theirs 1"));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    struct Case
    {
        int answer;
        QString shown;
        QString stored;
    };
    const Case cases[] = {
        {AlertPresenter::FirstButtonReturn, QStringLiteral("mine"), QStringLiteral("mine")},
        {AlertPresenter::FirstButtonReturn + 1, QStringLiteral("theirs"), QStringLiteral("theirs")},
    };
    for (const Case &c : cases) {
        open(dictation);
        type(QStringLiteral("mine"));
        alerts.answerNext(c.answer);
        const qsizetype asked = alerts.alerts().size();
        changeTranscriptionElsewhere(dictation, QStringLiteral("theirs"));
        CORVAN_TRY_COMPARE(alerts.alerts().size(), asked + 1);
        EXPECT_EQ(alerts.alerts().last().messageText.left(28),
                  QStringLiteral("Another workstation changed "));
        EXPECT_EQ(editor->transcriptionTextView()->toPlainText(), c.shown);
        open(other);
        EXPECT_EQ(storedTranscription(dictation), c.stored) << c.answer;
        changeTranscriptionElsewhere(dictation, QStringLiteral("reset"));
    }
}

TEST_F(DictationPool, StatusAndStaffAreSavedAtOnce)
{
    const int staff = makeStaff(QStringLiteral("Dr Typist"));
    const CorvanDictation dictation = makeDictation(QStringLiteral("text"), std::nullopt);
    open(dictation);
    // A dictation without a status shows, and is stored with, the first one.
    EXPECT_EQ(editor->dictationStatusButton()->selectedTag(), 1);
    staffPicker.pick = [staff](QWidget *, std::optional<qint64>, StaffPicking::Options options,
                               StaffPicking::Chosen chosen) {
        EXPECT_TRUE(options.onlyActiveStaff);
        CorvanStaff picked;
        picked.rowID = staff;
        chosen(picked);
    };
    editor->showStaffPickerPopover(editor->staffButton());
    const QString row =
        QStringLiteral("SELECT pending_status || '/' || pending_staff_id FROM dictation WHERE row_id = %1")
            .arg(*dictation.rowID);
    EXPECT_EQ(value(row), QStringLiteral("1/%1").arg(staff));

    editor->dictationStatusButton()->selectItemWithTag(4);
    editor->dictationStatusSelectionDidChange();
    EXPECT_EQ(value(row), QStringLiteral("4/%1").arg(staff));

    // Another workstation's status and staff member: the refresh keeps this
    // editor's in the pop-up and the working copy, and the text typed so far;
    // theirs show once the dictation is chosen again.
    CORVAN_TRY_VERIFY(editor->fetchedDictation() && editor->fetchedDictation()->pendingStatus == 4);
    type(QStringLiteral("typed so far"));
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE dictation SET pending_status = 2, pending_staff_id = NULL WHERE row_id = %1")
            .arg(*dictation.rowID)));
    CORVAN_TRY_VERIFY(editor->fetchedDictation()->pendingStatus == 2);
    EXPECT_EQ(editor->dictationStatusButton()->selectedTag(), 4);
    EXPECT_EQ(editor->editedDictation()->pendingStatus, 4);
    EXPECT_EQ(editor->editedDictation()->pendingStaffID, staff);
    CORVAN_TRY_COMPARE(editor->staffButton()->text(), QStringLiteral("Dr Typist"));
    EXPECT_EQ(editor->transcriptionTextView()->toPlainText(), QStringLiteral("typed so far"));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    open(makeDictation(QStringLiteral("another")));
    open(dictation);
    CORVAN_TRY_VERIFY(editor->fetchedDictation() && editor->fetchedDictation()->pendingStatus == 2);
    EXPECT_EQ(editor->dictationStatusButton()->selectedTag(), 2);
    EXPECT_EQ(editor->editedDictation()->pendingStaffID, std::nullopt);
    EXPECT_EQ(storedTranscription(dictation), QStringLiteral("typed so far"));
}

TEST_F(DictationPool, ThePoolFollowsTheOtherWorkstationAndEditsTheSelectedRow)
{
    const int staff = makeStaff(QStringLiteral("Dr Pool"));
    const CorvanDictation first = makeDictation(QStringLiteral("first"));
    pool = create<DictationViewController>();
    // The main window's screen on a wide workstation display: room for the
    // list's typical width beside the editor's least.
    pool->view()->resize(1440, 560);
    pool->view()->show();
    DictationTableViewController *list = pool->dictationTableViewController();
    CORVAN_TRY_COMPARE(list->items().size(), 1);

    const CorvanDictation second = makeDictation(QStringLiteral("second"));
    CORVAN_TRY_COMPARE(list->items().size(), 2);
    ASSERT_TRUE(
        workstation->exec(QStringLiteral("UPDATE dictation SET pending_staff_id = %1 WHERE row_id = %2")
                              .arg(staff)
                              .arg(*second.rowID)));

    // Waiting for the logged-in staff member: only his.
    user.staff = CorvanStaff();
    user.staff->rowID = staff;
    CORVAN_TRY_VERIFY(list->items().size() == 2
                      && DictationTableViewController::cast(list->items().last())->dictation()->pendingStaffID
                             == staff);
    // The user's choice below the list.
    ASSERT_TRUE(list->myDictationsButton() && list->allDictationsButton());
    EXPECT_EQ(list->allDictationsButton()->text(), QStringLiteral("All"));
    EXPECT_EQ(list->myDictationsButton()->text(), QStringLiteral("Mine"));
    EXPECT_TRUE(list->allDictationsButton()->isChecked());
    list->myDictationsButton()->click();
    EXPECT_EQ(list->selectedDictationType(), quint64(DictationTableViewController::MyDictations));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 1);
    list->allDictationsButton()->click();
    EXPECT_FALSE(list->myDictationsButton()->isChecked());
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 2);

    list->selectItemsWithRowIDs({*first.rowID}, false);
    DictationEditorViewController *poolEditor = pool->dictationEditorViewController();
    ASSERT_TRUE(poolEditor->currentDictation());
    EXPECT_EQ(poolEditor->currentDictation()->rowID, first.rowID);
    CORVAN_TRY_VERIFY(poolEditor->editedMetablob().has_value());
    poolEditor->transcriptionTextView()->setPlainText(QStringLiteral("typed in the pool"));
    list->selectItemsWithRowIDs({*second.rowID}, false);
    EXPECT_EQ(storedTranscription(first), QStringLiteral("typed in the pool"));
    Screenshots::save(pool->view(), QStringLiteral("dictation-pool"));

    // Every column shows its title and what its rows hold in full (the
    // selected row in bold), the list as wide as it first opens.
    KRTableView *table = list->tableView();
    const QHeaderView *header = table->horizontalHeader();
    QFont bold = table->font();
    bold.setBold(true);
    const QFontMetrics cells(bold);
    const QFontMetrics titles(header->font());
    const QAbstractItemModel *model = table->model();
    CORVAN_TRY_COMPARE(list->view()->width(), list->typicalWidth());
    for (int column = 0; column < model->columnCount(); ++column) {
        const int room = header->sectionSize(column);
        EXPECT_GT(room, titles.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()))
            << column;
        for (int row = 0; row < model->rowCount(); ++row)
            EXPECT_GT(room, cells.horizontalAdvance(model->index(row, column).data().toString()))
                << column << " " << row;
    }

    // Deleting asks first and leaves the media item alone.
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // cancel
    list->deleteSelectedDictation();
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // OK
    list->deleteSelectedDictation();
    CORVAN_TRY_COMPARE(list->items().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Delete Row"));
    EXPECT_EQ(storedTranscription(second), QStringLiteral("second"));

    ASSERT_TRUE(
        workstation->exec(QStringLiteral("DELETE FROM dictation WHERE row_id = %1").arg(*first.rowID)));
    CORVAN_TRY_COMPARE(list->items().size(), 0);
    EXPECT_EQ(table->placeholderText(), QStringLiteral("No Items"));

    // With nothing left to edit, the editor says so rather than stand blank.
    CORVAN_TRY_VERIFY(!poolEditor->currentDictation());
    const auto saysNoneSelected = [poolEditor] {
        for (const QLabel *label : poolEditor->view()->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == QStringLiteral("No Dictation Selected"))
                return true;
        return false;
    };
    CORVAN_TRY_VERIFY(saysNoneSelected());
    Screenshots::save(pool->view(), QStringLiteral("dictation-pool-empty"));
    const CorvanDictation third = makeDictation(QStringLiteral("third"));
    CORVAN_TRY_COMPARE(list->items().size(), 1);
    list->selectItemsWithRowIDs({*third.rowID}, false);
    CORVAN_TRY_VERIFY(!saysNoneSelected());
}

TEST_F(DictationPool, TheListTakesItsWidthAgainWhenTheEditorOrTheListsMeasureChanges)
{
    pool = create<DictationViewController>();
    // The main window's screen on a workstation's display: the list's
    // typical width leaves the editor its least width only while the editor
    // has no dictation to show.
    pool->view()->resize(1280, 560);
    pool->view()->show();
    DictationTableViewController *list = pool->dictationTableViewController();
    QWidget *editorView = pool->dictationEditorViewController()->view();
    const QSplitter *split = pool->view()->findChild<QSplitter *>();
    ASSERT_TRUE(split);
    CORVAN_TRY_COMPARE(list->view()->width(), list->typicalWidth());

    // A row arrives after the split view was laid out; opening it widens
    // the editor's least width, which the list makes room for.
    const CorvanDictation dictation = makeDictation(QStringLiteral("arrived"));
    CORVAN_TRY_COMPARE(list->items().size(), 1);
    list->selectItemsWithRowIDs({*dictation.rowID}, false);
    CORVAN_TRY_VERIFY(pool->dictationEditorViewController()->editedMetablob().has_value());
    CORVAN_TRY_COMPARE(editorView->width(), editorView->minimumSizeHint().width());
    EXPECT_LT(list->view()->width(), list->typicalWidth());
    EXPECT_EQ(list->view()->width() + split->handleWidth() + editorView->width(), split->width());
    // A little wider meanwhile: still short of the list's typical width.
    pool->view()->resize(1320, 560);
    CORVAN_TRY_COMPARE(split->width(), 1320);
    EXPECT_EQ(editorView->width(), editorView->minimumSizeHint().width());
    EXPECT_LT(list->view()->width(), list->typicalWidth());

    // Deleted at another workstation: the editor has nothing left to show
    // and narrows, and the list takes its typical width back.
    ASSERT_TRUE(
        workstation->exec(QStringLiteral("DELETE FROM dictation WHERE row_id = %1").arg(*dictation.rowID)));
    CORVAN_TRY_COMPARE(list->items().size(), 0);
    CORVAN_TRY_COMPARE(list->view()->width(), list->typicalWidth());

    // Another language measures the columns again: the list follows.
    const int englishWidth = list->typicalWidth();
    CorvanTest::PseudoLanguage pseudo(LocalizedStrings::sharedInstance());
    pseudo.activate();
    CORVAN_TRY_VERIFY(list->typicalWidth() > englishWidth);
    CORVAN_TRY_COMPARE(list->view()->width(), list->typicalWidth());
}

TEST_F(DictationPool, TheAutosaveNoticeShowsUntilSuppressed)
{
    pool = create<DictationViewController>();
    // The main toolbar calls it by name.
    alerts.answerNext(AlertPresenter::FirstButtonReturn, false);
    ASSERT_TRUE(QMetaObject::invokeMethod(pool, "showDictationAutoSavedAlert"));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Transcriptions Autosaved"));
    EXPECT_FALSE(preferences.transcriptionAutosaveAlertSuppressPreference());
    alerts.answerNext(AlertPresenter::FirstButtonReturn, true);
    pool->showDictationAutoSavedAlert();
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_TRUE(preferences.transcriptionAutosaveAlertSuppressPreference());
    pool->showDictationAutoSavedAlert();
    EXPECT_EQ(alerts.alerts().size(), 2);
}

TEST_F(DictationPool, ThePanelSavesWhenItCloses)
{
    const CorvanDictation dictation = makeDictation(QStringLiteral("panel"));
    auto *panel = KRWindowController::sharedInstance<DictationEditorPanelController>();
    panel->resetPanel();
    DictationEditorViewController *panelEditor = panel->dictationEditorViewController();
    panelEditor->setCurrentDictation(dictation);
    CORVAN_TRY_VERIFY(panelEditor->editedMetablob().has_value());
    panelEditor->transcriptionTextView()->setPlainText(QStringLiteral("closed with cancel"));
    // The typist's text area opens with room for a line of a letter.
    panel->window()->adjustSize();
    QPlainTextEdit *typed = panelEditor->transcriptionTextView();
    EXPECT_GE(typed->width(), typed->fontMetrics().averageCharWidth() * 50);
    Screenshots::save(panel->window(), QStringLiteral("dictation-editor-panel"));
    panel->cancelButton()->click();
    EXPECT_EQ(storedTranscription(dictation), QStringLiteral("closed with cancel"));
    // Escape and the window's close button close it too, and save as well:
    // no way out drops what was typed.
    const auto reopen = [&](const QString &stored) {
        // The next save is guarded by the row as the media item's refresh
        // brings it back.
        CORVAN_TRY_COMPARE(
            panelEditor->fetchedMetablob().value_or(CorvanMetablob()).transcription.value_or(QString()),
            stored);
        panel->open(nullptr);
        CORVAN_TRY_VERIFY(panel->window()->isVisible());
    };
    reopen(QStringLiteral("closed with cancel"));
    panelEditor->transcriptionTextView()->setPlainText(QStringLiteral("closed with escape"));
    QTest::keyClick(panel->window(), Qt::Key_Escape);
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(storedTranscription(dictation), QStringLiteral("closed with escape"));
    reopen(QStringLiteral("closed with escape"));
    panelEditor->transcriptionTextView()->setPlainText(QStringLiteral("closed with the window"));
    panel->window()->close();
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(storedTranscription(dictation), QStringLiteral("closed with the window"));
    panelEditor->setCurrentDictation(std::nullopt);
}

// The transcription's keys drive the player while it plays. Named for the
// player's suites, which run alone: playback needs the sound server.
class AudioPlaybackWhileTranscribing : public DictationPool
{
protected:
    void SetUp() override
    {
        if (const std::optional<QString> reason = corvanPlaybackUnavailableReason())
            GTEST_SKIP() << reason->toStdString();
        DictationPool::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    QTemporaryDir folder;
};

TEST_F(AudioPlaybackWhileTranscribing, TheCaretKeysStepThePlayerOnlyWhileItPlays)
{
    open(makeDictation(QStringLiteral("one two")));
    AudioPlaybackViewController *player = editor->audioPlaybackViewController();
    // The media item hands the player its own (here empty) sound each time
    // it hears of its file, and the media backend now and then never tells
    // a new player its duration: the recording goes in again until it is
    // ready.
    const QUrl recording = corvanToneRecording(folder.filePath(QStringLiteral("dictated.m4a")), 60);
    ASSERT_FALSE(recording.isEmpty());
    QElapsedTimer sinceSet;
    sinceSet.start();
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (player->currentAudioAsset() != recording || sinceSet.elapsed() > 5000) {
                player->setCurrentAudioAsset(QUrl());
                player->setCurrentAudioAsset(recording);
                sinceSet.restart();
            }
            return player->duration() > 0;
        }(),
        30000);
    QPlainTextEdit *text = editor->transcriptionTextView();
    ASSERT_FALSE(text->isReadOnly());
    const auto caretAt = [text](int position) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(position);
        text->setTextCursor(cursor);
    };

    // Paused: the arrows are the caret's.
    caretAt(0);
    QTest::keyClick(text, Qt::Key_Right);
    EXPECT_EQ(text->textCursor().position(), 1);
    EXPECT_LT(player->currentPlaybackTime(), 1.0);

    // Control-Space plays; each plain move of the caret now steps the
    // player 10 seconds and leaves the caret where it is; moves that select
    // or go by words stay the text's.
    QTest::keyClick(text, Qt::Key_Space, Qt::ControlModifier);
    CORVAN_TRY_VERIFY(player->audioIsPlaying());
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int steps; // 10-second steps of the player; 0: the caret moves
    };
    const Case cases[] = {
        {"right", Qt::Key_Right, Qt::NoModifier, 1},
        {"line end", Qt::Key_End, Qt::NoModifier, 1},
        {"left", Qt::Key_Left, Qt::NoModifier, -1},
        {"line start", Qt::Key_Home, Qt::NoModifier, -1},
        {"select right", Qt::Key_Right, Qt::ShiftModifier, 0},
        {"word right", Qt::Key_Right, Qt::ControlModifier, 0},
    };
    for (const Case &c : cases) {
        player->stepAheadByTimeInterval(30 - player->currentPlaybackTime());
        CORVAN_TRY_VERIFY(std::abs(player->currentPlaybackTime() - 30) < 1.0);
        caretAt(3);
        QTest::keyClick(text, c.key, c.modifiers);
        if (c.steps != 0) {
            EXPECT_EQ(text->textCursor().position(), 3) << c.name;
            EXPECT_NEAR(player->currentPlaybackTime(), 30 + 10 * c.steps, 1.0) << c.name;
        } else {
            EXPECT_NE(text->textCursor().position(), 3) << c.name;
            EXPECT_NEAR(player->currentPlaybackTime(), 30, 1.0) << c.name;
        }
    }
    EXPECT_EQ(text->toPlainText(), "one two");
    QTest::keyClick(text, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(player->audioIsPlaying());
    player->setCurrentAudioAsset(QUrl());
}

} // namespace
