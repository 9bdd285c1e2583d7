#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>

class ChargeEditorViewController;
class QWidget;

// A charge editor in a sheet of its own, for a product just added to a
// list: it closes with 1 on the editor's accept, 0 on its cancel; the list
// decides what becomes of the charge. Each kind of charge makes its own
// editor.
class ChargeEditorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    ~ChargeEditorPanelController() override;

    ChargeEditorViewController *chargeEditorViewController() const;
    QWidget *editorViewSpace() const;

protected:
    explicit ChargeEditorPanelController(QObject *parent = nullptr);
    virtual ChargeEditorViewController *makeChargeEditor() const = 0;
    void loadWindow() override;

private:
    QPointer<ChargeEditorViewController> m_editor;
    QPointer<QWidget> m_editorViewSpace;
};
