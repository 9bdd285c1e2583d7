#pragma once

#include "ui/KRWindowController.h"

class PersonSmallContactViewController;
class QLabel;
class QPushButton;

// The window in which the user merges one patient chart (the 'slave' chart,
// shown above) into another (the 'master' chart, below): each pane shows
// its person and offers the person picker; the merge button is enabled
// while both panes hold two different persons. Merging asks for
// confirmation, runs the chart service's merge (which checks the right to
// merge, refuses staff charts, and undoes everything before it tells of a
// failure), and after a merge offers to open the kept person's contact card
// for editing, since the kept chart now holds both sets of contact details.
// The window stays open whatever happens; the opener empties it with
// resetPanel before each showing.
//
// It lives with the contact screens because it shows their contact pane;
// the merge itself is the interchange's chart service.
class ChartMergePanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit ChartMergePanelController(QObject *parent = nullptr);
    ~ChartMergePanelController() override;

    void setUp() override;
    // Both panes empty.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // Both panes hold a fetched person, and not the same one.
    bool canAccept() const override;
    // The merge button: confirmation, merge, and the offer to review the
    // kept person's details.
    void mergeCharts();

    PersonSmallContactViewController *slaveContactViewController() const { return m_slave; }
    PersonSmallContactViewController *masterContactViewController() const { return m_master; }
    QPushButton *mergeButton() const { return acceptButton(); }
    QPushButton *closeButton() const { return cancelButton(); }

signals:
    // A merge ran to its end, successful or not.
    void mergeFinished(bool merged);

protected:
    void loadWindow() override;

private:
    void retranslate();

    PersonSmallContactViewController *m_slave = nullptr;
    PersonSmallContactViewController *m_master = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_slaveLabel = nullptr;
    QLabel *m_masterLabel = nullptr;
};
