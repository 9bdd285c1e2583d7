#include "chart/DictationViewController.h"

#include "chart/DictationEditorViewController.h"
#include "chart/DictationTableViewController.h"

#include <QSplitter>
#include <QVBoxLayout>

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
    m_table = create<DictationTableViewController>();
    m_table->setParent(this);
    m_editor = create<DictationEditorViewController>();
    m_editor->setParent(this);
    splitter->addWidget(m_table->view());
    splitter->addWidget(m_editor->view());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter);
    // Selecting a row edits its dictation.
    connect(m_table, &DictationTableViewController::selectedDictationChanged, this,
            [this] { m_editor->setCurrentDictation(m_table->selectedDictation()); });
}

void DictationViewController::saveEdit()
{
    if (!m_editor)
        return;
    m_editor->saveEditedDictationToDatabaseWithQueries(m_editor->queriesInstance());
    m_editor->saveEditedMetablobToDatabaseWithQueries(m_editor->queriesInstance());
}

void DictationViewController::showDictationAutoSavedAlert()
{
    if (m_editor)
        m_editor->showDictationAutoSavedAlert();
}
