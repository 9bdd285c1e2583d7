// A change of language re-renders what is open: a window with its labels,
// buttons and menus, a table's headers and cells, and a derived display text
// follow the catalogue into the pseudo-language, leaving no English behind.

#include "PseudoLanguage.h"
#include "QtTestWaits.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "vocabulary/CorvanStrings.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Column titles by key, and phone kinds by the vocabulary's tags: the model
// answers in the current language and tells its view when that changes.
class PhoneModel : public QAbstractTableModel
{
public:
    explicit PhoneModel(LocalizedStrings *strings)
        : m_strings(strings)
    {
        connect(strings, &LocalizedStrings::currentLanguageCodeChanged, this, [this] {
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        });
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        return m_strings->text(section == 0 ? LocalizedText::typeLabel : LocalizedText::nameLabel);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const qint64 tag = index.row() + 1;
        if (index.column() == 0)
            return m_strings->stringForCorvanStringKey(CorvanStrings_PhoneType, tag,
                                                       m_strings->currentLanguageCode());
        return PlaceholderFormatter::format(m_strings->welcomeFormat(), {QString::number(tag)});
    }

private:
    LocalizedStrings *m_strings;
};

class SampleWindow : public QMainWindow
{
public:
    explicit SampleWindow(LocalizedStrings *strings)
        : m_strings(strings)
        , m_model(strings)
    {
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        layout->addWidget(m_label = new QLabel);
        layout->addWidget(m_check = new QCheckBox);
        layout->addWidget(m_button = new QPushButton);
        layout->addWidget(m_table = new QTableView);
        m_table->setModel(&m_model);
        setCentralWidget(central);
        m_fileMenu = menuBar()->addMenu(QString());
        m_open = m_fileMenu->addAction(QString());
        m_recent = m_fileMenu->addMenu(QString());
        m_clear = m_recent->addAction(QString());
        m_print = m_fileMenu->addAction(QString());
        m_context = new QMenu(this);
        m_sortBy = m_context->addAction(QString());
        retranslate();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QMainWindow::changeEvent(event);
    }

private:
    void retranslate()
    {
        setWindowTitle(m_strings->releaseNotesDefaultName());
        m_label->setText(m_strings->greeting());
        m_check->setText(m_strings->inactive());
        m_button->setText(m_strings->cancel());
        m_button->setToolTip(m_strings->lowercaseCommentLabel());
        m_fileMenu->setTitle(m_strings->fileMenuItemTitle());
        m_open->setText(m_strings->openMenuItemTitle());
        m_recent->setTitle(m_strings->openRecentMenuItemTitle());
        m_clear->setText(m_strings->clearMenuMenuItemTitle());
        m_print->setText(m_strings->printMenuItemTitle());
        m_sortBy->setText(m_strings->sortBy());
    }

    LocalizedStrings *m_strings;
    PhoneModel m_model;
    QLabel *m_label;
    QCheckBox *m_check;
    QPushButton *m_button;
    QTableView *m_table;
    QMenu *m_fileMenu;
    QAction *m_open;
    QMenu *m_recent;
    QAction *m_clear;
    QAction *m_print;
    QMenu *m_context;
    QAction *m_sortBy;
};

void collectMenu(const QMenu *menu, QStringList &texts)
{
    texts.append(menu->title());
    for (const QAction *action : menu->actions()) {
        texts.append(action->text());
        if (action->menu())
            collectMenu(action->menu(), texts);
    }
}

// Every text the window shows, its menus and its table included.
QStringList shownTexts(const QMainWindow &window)
{
    QStringList texts {window.windowTitle()};
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts.append(label->text());
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        texts << button->text() << button->toolTip();
    for (const QAction *action : window.menuBar()->actions())
        collectMenu(action->menu(), texts);
    for (const QMenu *menu : window.findChildren<QMenu *>())
        collectMenu(menu, texts);
    for (const QTableView *table : window.findChildren<QTableView *>()) {
        const QAbstractItemModel *model = table->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            texts.append(model->headerData(column, Qt::Horizontal).toString());
            for (int row = 0; row < model->rowCount(); ++row)
                texts.append(model->index(row, column).data().toString());
        }
    }
    return texts;
}

void saveScreenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("CORVAN_SCREENSHOT_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        window.grab().save(QDir(folder).filePath(name + ".png"));
}

} // namespace

TEST(Retranslation, anOpenWindowItsMenusAndItsTableFollowTheLanguageWithNoEnglishLeft)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    strings->setCurrentLanguageCode("en");
    SampleWindow window(strings);
    window.resize(520, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList english = shownTexts(window);
    EXPECT_TRUE(english.contains("Thank you for using Corvan GX!"));
    EXPECT_TRUE(english.contains("Welcome, 2!"));
    EXPECT_TRUE(english.contains("home"));
    EXPECT_TRUE(english.contains("comment"));
    saveScreenshot(window, "text-retranslation-en");

    {
        CorvanTest::PseudoLanguage pseudo(strings);
        pseudo.activate();
        CORVAN_TRY_VERIFY(CorvanTest::PseudoLanguage::isMarked(window.windowTitle()));
        // Queued: the window has retranslated once the event loop has run.
        QApplication::processEvents();
        const QStringList shown = shownTexts(window);
        ASSERT_EQ(shown.size(), english.size());
        for (const QString &text : shown)
            EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(text)) << qPrintable(text);
        EXPECT_TRUE(shown.contains(QString::fromUtf8("⟦Welcome, 2!⟧")));
        EXPECT_TRUE(shown.contains(QString::fromUtf8("⟦home⟧")));
        EXPECT_TRUE(shown.contains(QString::fromUtf8("⟦comment⟧")));
        saveScreenshot(window, "text-retranslation-pseudo");
    }

    // Back in English, all of it.
    CORVAN_TRY_VERIFY(shownTexts(window) == english);
}

TEST(Retranslation, thePseudoLanguageMarksOnlyWhatCameFromTheCatalogue)
{
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(""));
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(QString::fromUtf8("⟦Patient⟧ (⟦Smith⟧) 12")));
    EXPECT_FALSE(CorvanTest::PseudoLanguage::isMarked(QString::fromUtf8("⟦Patient⟧ (Smith)")));
    EXPECT_FALSE(CorvanTest::PseudoLanguage::isMarked("Cancel"));
}
