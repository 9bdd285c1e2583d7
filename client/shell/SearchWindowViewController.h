#pragma once

#include "ui/KRViewController.h"

class QSplitter;
class QWidget;

// The container of the patient screens, the calendar and mass e-mail in the
// main window: a split view with the patient search list in its left pane
// and, on the right, a header (the patient header) above the main view.
// Each of the three slots shows one view at a time; the views belong to
// their own controllers and are only moved in and out.
class SearchWindowViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit SearchWindowViewController(QObject *parent = nullptr);
    ~SearchWindowViewController() override;

    QSplitter *verticalSplitView() const { return m_verticalSplitView; }
    QWidget *leftSideView() const { return m_leftSideView; }
    QWidget *rightSideView() const { return m_rightSideView; }
    QWidget *headerView() const { return m_headerView; }
    QWidget *mainView() const { return m_mainView; }

    // Each makes the view the only content of its slot (null empties the
    // slot). A view already in its slot stays where it is; the others are
    // detached, not deleted.
    void replaceLeftSideSubviewWith(QWidget *view);
    void replaceMainSubviewWith(QWidget *view);
    // Also gives the header the height of the view's own bounds (0 for
    // null); a view already in the header changes nothing. The height
    // changes at once whatever animate says.
    void replaceHeaderSubviewWith(QWidget *view, bool animate);
    // The header's height, in points.
    double headerHeight() const;
    void setHeightOfHeaderViewTo(double height);

protected:
    void loadView() override;

private:
    // Places the header and the main view at once.
    void settleSlots();

    QSplitter *m_verticalSplitView = nullptr;
    QWidget *m_leftSideView = nullptr;
    QWidget *m_rightSideView = nullptr;
    QWidget *m_headerView = nullptr;
    QWidget *m_mainView = nullptr;
};
