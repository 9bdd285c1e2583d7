#pragma once

#include "ui/KRViewController.h"

class QPushButton;
class QWidget;
struct SheetButtons;

// What the editors of one stored insurance row (a policy, a payer's
// identifiers) share: their form above the accept and cancel buttons in the
// editor's language, Accept saving before it tells the delegate, and the
// row followed again on a refresh and let go on a reset.
class InsuranceRowEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    ~InsuranceRowEditorViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // Validates and writes the changed columns; nothing to write is a
    // success. A refused update shows "Execution Error".
    virtual bool saveChangesToDatabase() = 0;
    // Saves; only a successful save tells the delegate (the popover closes).
    void acceptPressed();

    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    explicit InsuranceRowEditorViewController(QObject *parent = nullptr);

    // Lays the form out above the buttons in view(), named as the editor.
    SheetButtons loadEditor(QWidget *form, const QString &objectName);
    // The form's texts in the language.
    virtual void retranslateForm(const QString &languageCode) = 0;
    // Follows the row held again (refresh), or none (reset).
    virtual void followCurrentRow(bool keep) = 0;

private:
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
