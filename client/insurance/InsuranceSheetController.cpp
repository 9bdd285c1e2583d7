/*
 * Gives sheet panels a common window set-up: a reset after the first build, a translated title and
 * one column for their content.
 */
#include "insurance/InsuranceSheetController.h"

#include "insurance/InsurancePolicyEditing.h"

#include "ui/Window.h"

InsuranceSheetController::InsuranceSheetController(QObject *parent, const char *titleKey)
    : KRWindowController(parent)
    , m_titleKey(titleKey)
{ }

InsuranceSheetController::~InsuranceSheetController()
{
    // The QPointer is null if the embedded controller went first; if it outlives the panel, its
    // delegate must not keep pointing at the destroyed panel.
    if (m_embedded)
        m_embedded->setDelegate(nullptr);
}

void InsuranceSheetController::setUp()
{
    if (setUpOnce())
        resetPanel();
}

void InsuranceSheetController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (m_titleKey && window())
        window()->setWindowTitle(InsurancePolicyEditing::text(m_titleKey, languageCode));
}

QVBoxLayout *InsuranceSheetController::sheetColumn(const QMargins &margins)
{
    Window *panel = window();
    panel->setObjectName(QString::fromLatin1(metaObject()->className()));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(margins);
    return layout;
}
