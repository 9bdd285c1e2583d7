#pragma once

#include "ui/KRViewController.h"

class QPushButton;
class QVBoxLayout;

// What the catalogue's small editors (in their popovers and sheets) share:
// they follow the database while open, end in Cancel and OK (the default
// button), titled in the current language, and OK saves first, closing only
// when the save succeeded (a refused one says so and keeps the editor).
class CatalogueEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit CatalogueEditorViewController(QObject *parent = nullptr);
    ~CatalogueEditorViewController() override;

    // True when nothing had to be written or the row was written.
    virtual bool saveChangesToDatabase() = 0;
    // True when the editor saved and was accepted.
    bool acceptPressed();

    void setCurrentLanguageCode(const QString &languageCode) override;

    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    // Cancel and OK at the end of the editor's column.
    void addEditorButtons(QVBoxLayout *layout);

private:
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
