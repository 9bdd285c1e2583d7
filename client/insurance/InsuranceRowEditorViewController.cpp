/*
 * Ties a row form to an accept and a cancel button kept as members. loadEditor() builds the layout
 * and fills both members; saving is left to the subclass, whose result decides whether the
 * delegate hears of it. Refresh and reset both end in followCurrentRow(), which is told whether to
 * keep the row.
 */
#include "insurance/InsuranceRowEditorViewController.h"

#include "insurance/InsurancePolicyEditing.h"
#include "ui/SheetButtons.h"

#include <QPushButton>
#include <QVBoxLayout>

InsuranceRowEditorViewController::InsuranceRowEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

InsuranceRowEditorViewController::~InsuranceRowEditorViewController() = default;

SheetButtons InsuranceRowEditorViewController::loadEditor(QWidget *form, const QString &objectName)
{
    view()->setObjectName(objectName);
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(form);
    // The cancel lambda captures this, not the button, so it reads m_cancelButton at the click,
    // after the assignment below has filled it.
    const SheetButtons buttons = SheetButtons::add(
        layout, this, [this] { acceptPressed(); }, [this] { cancel(m_cancelButton); });
    m_acceptButton = buttons.accept;
    m_cancelButton = buttons.cancel;
    return buttons;
}

void InsuranceRowEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // Both buttons are null until loadEditor() has run.
    if (!m_acceptButton)
        return;
    retranslateForm(languageCode);
    m_acceptButton->setText(InsurancePolicyEditing::text("ok", languageCode));
    m_cancelButton->setText(InsurancePolicyEditing::text("cancel", languageCode));
}

void InsuranceRowEditorViewController::acceptPressed()
{
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void InsuranceRowEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    followCurrentRow(true);
}

void InsuranceRowEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    followCurrentRow(false);
}
