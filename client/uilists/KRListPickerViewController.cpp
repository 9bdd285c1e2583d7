/*
 * Builds a picker view from a list or other content with a none row and a cancel row below, and
 * turns a double click or the none button into accept(). A subclass calls one of the
 * loadPickerView() overloads once; until then the buttons and their rows are null, and the setters
 * merely keep their values. Loading ends by applying those flags and the button texts.
 */
#include "uilists/KRListPickerViewController.h"

#include "text/LocalizedStrings.h"
#include "uilists/KRTableViewController.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

KRListPickerViewController::KRListPickerViewController(QObject *parent)
    : KRViewController(parent)
{ }

KRListPickerViewController::~KRListPickerViewController() = default;

void KRListPickerViewController::loadPickerView(KRTableViewController *list, const QString &objectName,
                                                const QSize &size)
{
    // clearChoice() works on this list; with the other overload m_list stays null, and the
    // subclass has to override clearChoice() for the none row to clear anything.
    m_list = list;
    loadPickerView(list->view(), objectName, size);
    acceptOnDoubleClick(list);
}

void KRListPickerViewController::acceptOnDoubleClick(KRTableViewController *list)
{
    // The connection ends when either the list or this picker is destroyed, so both captured
    // pointers are valid whenever the lambda runs.
    connect(list, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this, list] { accept(list->view()); });
}

void KRListPickerViewController::selectRowIDInList(KRTableViewController *list, std::optional<qint64> rowID)
{
    if (!list)
        return;
    // Only an empty list is run here; one that has rows is searched as it stands.
    if (list->items().isEmpty() && list->viewQuery())
        list->synchronouslyUpdateQueryResults();
    // No row ID gives an empty ID list, which clears the selection instead of leaving the old one.
    list->selectItemsWithRowIDs(rowID ? QList<qint64> {*rowID} : QList<qint64>(), false);
}

void KRListPickerViewController::clearChoice()
{
    if (m_list)
        m_list->selectItemsWithRowIDs({}, false);
}

void KRListPickerViewController::loadPickerView(QWidget *content, const QString &objectName,
                                                const QSize &size)
{
    QWidget *root = view();
    root->setObjectName(objectName);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);
    // The stretch of 1 gives the content the spare height; the button rows keep their own.
    layout->addWidget(content, 1);

    // Each button sits in a holder of its own, so that hiding the holder takes the margins away
    // with it. The button is handed back through the pointer, the holder as the result.
    const auto row = [root](QPushButton **button) {
        auto *holder = new QWidget(root);
        auto *rowLayout = new QHBoxLayout(holder);
        rowLayout->setContentsMargins(6, 0, 6, 0);
        *button = new QPushButton(holder);
        rowLayout->addWidget(*button);
        return holder;
    };
    m_nilValueView = row(&m_selectNoneButton);
    m_cancelView = row(&m_cancelButton);
    layout->addWidget(m_nilValueView);
    layout->addWidget(m_cancelView);
    connect(m_selectNoneButton, &QPushButton::clicked, this, &KRListPickerViewController::selectNonePressed);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    root->resize(size);
    // Flags set before the view existed take effect here.
    tileWithAnimation(false);
    retranslate();
}

void KRListPickerViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base takes the new code first, so the titles are read after the change.
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void KRListPickerViewController::setCanSelectNilValue(bool can)
{
    m_canSelectNilValue = can;
    tileWithAnimation(false);
}

void KRListPickerViewController::setCanCancelValue(bool can)
{
    m_canCancelValue = can;
    tileWithAnimation(false);
}

void KRListPickerViewController::selectNonePressed()
{
    // Cleared before accepting, because the holder reads the selection once it is told; the other
    // order would give it the old row.
    clearChoice();
    accept(m_selectNoneButton);
}

void KRListPickerViewController::tileWithAnimation(bool)
{
    // The rows that are not offered leave the layout, so the list takes
    // their room.
    if (!m_nilValueView)
        return;
    m_nilValueView->setVisible(m_canSelectNilValue);
    m_cancelView->setVisible(m_canCancelValue);
}

void KRListPickerViewController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // A language may be set before the view is loaded; loadPickerView() then fills in the texts
    // itself.
    if (!strings || !m_selectNoneButton)
        return;
    m_selectNoneButton->setText(strings->selectNoneTitle());
    m_cancelButton->setText(strings->cancel());
}
