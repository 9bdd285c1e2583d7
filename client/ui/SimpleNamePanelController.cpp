/*
 * Keeps a line edit and a normalised name in step. Typing reaches setNameString through
 * textEdited, and a name set from code takes the same method into the field. resetPanel also goes
 * through it, so listeners hear of the proposed name as of a typed one.
 */
#include "ui/SimpleNamePanelController.h"

#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QLineEdit>
#include <QVBoxLayout>

SimpleNamePanelController::SimpleNamePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

void SimpleNamePanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("SimpleNamePanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 16);
    m_nameTextField = new QLineEdit(panel);
    m_nameTextField->setMinimumWidth(280);
    layout->addWidget(m_nameTextField);
    addSheetButtons(layout);
    // The field keeps what is typed (spaces included); the name is its
    // normalised form.
    connect(m_nameTextField, &QLineEdit::textEdited, this, &SimpleNamePanelController::setNameString);
}

void SimpleNamePanelController::setUp()
{
    if (setUpOnce())
        resetPanel();
}

void SimpleNamePanelController::setNameString(const QString &name)
{
    const QString trimmed = name.trimmed();
    const QString normalized = trimmed.isEmpty() ? QString() : trimmed;
    // Compared trimmed, so typing "Ann " leaves the field alone; rewriting it would swallow the
    // space before a second word could follow. setText does not emit textEdited, so this does not
    // call back.
    if (m_nameTextField && m_nameTextField->text().trimmed() != normalized)
        m_nameTextField->setText(normalized);
    if (normalized == m_nameString && normalized.isNull() == m_nameString.isNull())
        return;
    // Read before the assignment, because canAccept() looks at m_nameString.
    const bool couldAccept = canAccept();
    m_nameString = normalized;
    emit nameStringChanged(m_nameString);
    if (couldAccept != canAccept())
        emit canAcceptChanged();
}

void SimpleNamePanelController::resetPanel()
{
    KRWindowController::resetPanel();
    if (!m_nameTextField)
        return;
    setNameString(text("unknown"));
    m_nameTextField->setFocus();
    m_nameTextField->selectAll();
}
