#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>

class QuoteChargeEditorViewController;

// The quote charge editor in a sheet of its own, for a product just added
// to a list: it closes with 1 on the editor's accept, 0 on its cancel; the
// list decides what becomes of the charge. Callers set the editor's product
// on quoteChargeEditorViewController() and load it there.
class QuoteChargeEditorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit QuoteChargeEditorPanelController(QObject *parent = nullptr);
    ~QuoteChargeEditorPanelController() override;

    QuoteChargeEditorViewController *quoteChargeEditorViewController() const { return m_editor; }
    QWidget *editorViewSpace() const { return m_editorViewSpace; }

protected:
    void loadWindow() override;

private:
    QPointer<QuoteChargeEditorViewController> m_editor;
    QPointer<QWidget> m_editorViewSpace;
};
