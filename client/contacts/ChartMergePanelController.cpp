/*
 * Lets the user pick two charts in two contact panes and merges the upper one, the slave, into the
 * lower one, the master. A contact change in either pane is passed on as canAcceptChanged, and
 * canAccept then judges the pair from the persons the panes have fetched. mergeCharts asks for
 * confirmation, checks the pair again, runs KRChartManager's merge, reports the result with
 * mergeFinished and offers a review of the master. The labels and panes exist only after
 * loadWindow, so the methods that may run earlier test for them.
 */
#include "contacts/ChartMergePanelController.h"
#include "contacts/PersonSmallContactViewController.h"

#include "contacts/ContactInfoViewController.h"
#include "interchange/KRChartManager.h"
#include "records/CorvanPerson.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A titled, framed place for one pane.
QFrame *chartMergePaneSpace(QWidget *parent, QLabel **title, QWidget *pane)
{
    auto *space = new QFrame(parent);
    space->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(space);
    layout->setContentsMargins(8, 6, 8, 8);
    *title = boldLabel(space);
    layout->addWidget(*title);
    // The layout makes the pane a child of the frame; stretch 1 gives it the height the title does
    // not need.
    layout->addWidget(pane, 1);
    return space;
}

} // namespace

ChartMergePanelController::ChartMergePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ChartMergePanelController::~ChartMergePanelController()
{
    // The slave pane goes first, as it was made first.
    delete m_slave;
    // Both pointers are still null when loadWindow never ran, and deleting null does nothing.
    delete m_master;
}

void ChartMergePanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("ChartMergePanelController"));
    panel->resize(560, 620);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 14, 16, 14);
    m_titleLabel = boldLabel(panel);
    QFont title = m_titleLabel->font();
    // Scaled from the label's own font, so a 10 point label becomes a 12 point title.
    title.setPointSizeF(title.pointSizeF() * 1.2);
    m_titleLabel->setFont(title);
    layout->addWidget(m_titleLabel);
    // How the two charts come in, and which one goes.
    m_hintLabel = plainLabel(panel);
    m_hintLabel->setWordWrap(true);
    layout->addWidget(m_hintLabel);

    m_slave = create<PersonSmallContactViewController>(this);
    m_master = create<PersonSmallContactViewController>(this);
    for (PersonSmallContactViewController *pane : {m_slave, m_master}) {
        pane->setShowPersonPickerButton(true);
        // One signal drives the other, so a new person in either pane has canAccept asked again.
        connect(pane, &ContactInfoViewController::contactChanged, this,
                &KRWindowController::canAcceptChanged);
    }
    layout->addWidget(chartMergePaneSpace(panel, &m_slaveLabel, m_slave->view()), 1);
    layout->addWidget(chartMergePaneSpace(panel, &m_masterLabel, m_master->view()), 1);

    addSheetButtons(
        layout, [this] { mergeCharts(); }, "merge");
    // Merging cannot be undone: Return in a field never does it.
    mergeButton()->setDefault(false);
}

void ChartMergePanelController::setUp()
{
    // When setUpOnce answers false the panes are left alone, and charts already picked stay.
    if (!setUpOnce())
        return;
    retranslate();
    resetPanel();
}

void ChartMergePanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // loadWindow makes both panes together, so testing one covers both.
    if (m_slave) {
        m_slave->setCurrentContact(nullptr);
        m_master->setCurrentContact(nullptr);
    }
    emit canAcceptChanged();
}

void ChartMergePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void ChartMergePanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The language may be set before the window is loaded; setUp calls this again for that case.
    // The title label stands for all four labels, which are made together.
    if (!strings || !m_titleLabel)
        return;
    window()->setWindowTitle(strings->chartMergeTitle());
    m_titleLabel->setText(strings->chartMergeTitle());
    m_hintLabel->setText(strings->textForKey(QStringLiteral("chartMergeHintLabel")));
    m_slaveLabel->setText(strings->slaveChartTitle());
    m_masterLabel->setText(strings->masterChartTitle());
}

bool ChartMergePanelController::canAccept() const
{
    const CorvanPerson *slave = m_slave ? m_slave->fetchedPerson() : nullptr;
    const CorvanPerson *master = m_master ? m_master->fetchedPerson() : nullptr;
    // Both row IDs must be present before they are compared. Rows 12 and 15 can be merged; 12 and
    // 12 cannot, as that would merge a chart into itself.
    return slave && master && slave->rowID && master->rowID && *slave->rowID != *master->rowID;
}

void ChartMergePanelController::mergeCharts()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !canAccept())
        return;
    const int confirmation = AlertPresenter::shared().runModal({strings->chartMergeTitle(),
                                                                strings->chartMergeConfirmationAlert(),
                                                                {strings->cancel(), strings->merge()},
                                                                AlertPresenter::Style::Warning});
    // Cancel is listed first, so the first button means stop here. canAccept is asked again
    // because the panes may have changed while the alert was up.
    if (confirmation == AlertPresenter::FirstButtonReturn || !canAccept())
        return;
    // Copies: the panes may fetch their persons anew while the merge's
    // alerts are up.
    const CorvanPerson merged = *m_slave->fetchedPerson();
    // The canAccept just above proved both fetched persons non-null, so they can be dereferenced
    // here.
    const CorvanPerson kept = *m_master->fetchedPerson();
    // The order of the arguments decides which chart goes: the slave's person first, the master's
    // second.
    const bool success = KRChartManager::sharedInstance().mergePerson(merged, kept, true);
    // Sent for a failure too, and before the review question, so listeners need not wait for the
    // user's answer.
    emit mergeFinished(success);
    if (!success)
        return;
    const int review =
        AlertPresenter::shared().runModal({strings->chartMergeTitle(),
                                           strings->chartMergeSuccessfulReviewMasterChartAlert(),
                                           {strings->yes(), strings->no()},
                                           AlertPresenter::Style::Informational});
    // Here yes is listed first, so the same return code that stopped the merge above now means go
    // on.
    if (review == AlertPresenter::FirstButtonReturn)
        m_master->showContactEditorPanel();
}
