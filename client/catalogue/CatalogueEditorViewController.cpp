/*
 * Connects an editor's two buttons to its closing: OK runs acceptPressed, which stops before
 * accept when saveChangesToDatabase answers false, while Cancel goes to cancel without saving.
 */
#include "catalogue/CatalogueEditorViewController.h"

#include "catalogue/CataloguePanelLayout.h"

#include <QPushButton>
#include <QVBoxLayout>

CatalogueEditorViewController::CatalogueEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

CatalogueEditorViewController::~CatalogueEditorViewController() = default;

bool CatalogueEditorViewController::acceptPressed()
{
    if (!saveChangesToDatabase())
        return false;
    accept(m_acceptButton);
    return true;
}

void CatalogueEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // Both buttons are null until addEditorButtons has run.
    if (m_acceptButton)
        CataloguePanelLayout::retitleEditorButtons({m_cancelButton, m_acceptButton});
}

void CatalogueEditorViewController::addEditorButtons(QVBoxLayout *layout)
{
    // The cancel lambda reads m_cancelButton when clicked, by which time the assignment below has
    // filled it.
    const CataloguePanelLayout::EditorButtons buttons = CataloguePanelLayout::addEditorButtons(
        layout, this, [this] { acceptPressed(); }, [this] { cancel(m_cancelButton); });
    m_cancelButton = buttons.cancel;
    m_acceptButton = buttons.accept;
}
