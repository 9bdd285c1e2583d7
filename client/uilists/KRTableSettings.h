#pragma once

#include <QtGlobal>

// The settings a list screen gives its list: which buttons it shows,
// whether it is being printed, and how its rows come and go. The list only
// keeps them; the screens that show the list read them. Whether it follows
// the database and sits in a popover is kept by MobileTableViewController,
// where the popover base reads it.
class KRTableSettings
{
public:
    bool showCloseButton() const { return m_showCloseButton; }
    void setShowCloseButton(bool show) { m_showCloseButton = show; }
    bool showAddButton() const { return m_showAddButton; }
    void setShowAddButton(bool show) { m_showAddButton = show; }
    bool isProcessingPrintout() const { return m_isProcessingPrintout; }
    void setIsProcessingPrintout(bool processing) { m_isProcessingPrintout = processing; }
    // Animations of inserted and removed rows (1: fade); kept for the list
    // screens that choose them, the table animates through its scroll only.
    quint64 rowInsertAnimationOptions() const { return m_rowInsertAnimationOptions; }
    void setRowInsertAnimationOptions(quint64 options) { m_rowInsertAnimationOptions = options; }
    quint64 rowRemoveAnimationOptions() const { return m_rowRemoveAnimationOptions; }
    void setRowRemoveAnimationOptions(quint64 options) { m_rowRemoveAnimationOptions = options; }

private:
    bool m_showCloseButton = false;
    bool m_showAddButton = true;
    bool m_isProcessingPrintout = false;
    quint64 m_rowInsertAnimationOptions = 1;
    quint64 m_rowRemoveAnimationOptions = 1;
};
