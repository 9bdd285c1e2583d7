#include "chart/DictationViewController.h"

#include "chart/DictationEditorViewController.h"
#include "chart/DictationTableViewController.h"

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

DictationViewController::DictationViewController(QObject *parent)
    : KRViewController(parent)
{ }

DictationViewController::~DictationViewController() = default;

void DictationViewController::loadView()
{
    QWidget *view = this->view();
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, view);
    m_splitter = splitter;
    m_table = create<DictationTableViewController>();
    m_table->setParent(this);
    m_editor = create<DictationEditorViewController>();
    m_editor->setParent(this);
    splitter->addWidget(m_table->view());
    splitter->addWidget(m_editor->view());
    // The list keeps its width and the editor takes the rest of the screen.
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The list's width is set once the screen has its size, and again when
    // what it depends on changes.
    splitter->installEventFilter(this);
    connect(m_table, &DictationTableViewController::widthsChanged, this,
            &DictationViewController::fitListWidth);
    connect(splitter, &QSplitter::splitterMoved, this, [this] { m_dividerMoved = true; });
    layout->addWidget(splitter);
    // Selecting a row edits its dictation.
    connect(m_table, &DictationTableViewController::selectedDictationChanged, this,
            [this] { m_editor->setCurrentDictation(m_table->selectedDictation()); });
}

bool DictationViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A new size of the screen, or a new least width of the list or the
    // editor (a dictation opened or closed in it).
    if (watched == m_splitter && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fitListWidth();
    return KRViewController::eventFilter(watched, event);
}

void DictationViewController::fitListWidth()
{
    // The list is wide enough for its columns' titles and typical texts, as
    // far as the editor's own least width leaves room. Until the user moves
    // the divider it takes that width again whenever the screen, the list's
    // measure or the editor's least width changes: an editor that narrows
    // once its dictation has gone gives the list back its room.
    if (m_dividerMoved || !m_table || !m_editor || !m_splitter || !m_splitter->isVisible()
        || m_splitter->width() <= 0 || m_table->typicalWidth() <= 0)
        return;
    const int room = m_splitter->width() - m_splitter->handleWidth();
    const int editor = m_editor->view()->minimumSizeHint().width();
    const int list = std::max(m_table->view()->minimumSizeHint().width(),
                              std::min(m_table->typicalWidth(), room - editor));
    if (m_splitter->sizes().value(0) != list)
        m_splitter->setSizes({list, std::max(0, room - list)});
}

void DictationViewController::saveEdit()
{
    if (!m_editor)
        return;
    m_editor->saveEdits();
}

void DictationViewController::showDictationAutoSavedAlert()
{
    if (m_editor)
        m_editor->showDictationAutoSavedAlert();
}
