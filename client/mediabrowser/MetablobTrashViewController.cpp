/*
 * Shows trashed media and events in one grid, under a header with a count, a picture and buttons
 * to restore or delete the selection. Results enter through setQueryDesignerResultsArray, which
 * sorts them by kind and hands them to the embedded browser. The browser then holds the items and
 * the selection, and its signals bring updateHeader back to read both. The two buttons split the
 * selection into media and events again, since the manager takes each kind through its own call.
 */
#include "mediabrowser/MetablobTrashViewController.h"

#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "results/CorvanPatientEventTableViewDataResult.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <typeinfo>

namespace {

// A waste basket, with paper in it when the trash holds something.
QPixmap trashPicture(bool full, const QColor &color)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.5));
    painter.drawLine(10, 14, 38, 14);
    painter.drawLine(20, 14, 21, 9);
    painter.drawLine(21, 9, 27, 9);
    painter.drawLine(27, 9, 28, 14);
    painter.drawPolygon(QPolygonF({QPointF(13, 17), QPointF(35, 17), QPointF(32, 42), QPointF(16, 42)}));
    for (int x : {20, 24, 28})
        painter.drawLine(x, 21, x, 38);
    // The brush is set only now, so the basket above stays an outline and just the paper is
    // filled.
    if (full) {
        painter.setBrush(color);
        painter.drawEllipse(QPointF(18, 10), 4, 3);
        painter.drawEllipse(QPointF(31, 9), 5, 3);
    }
    return pixmap;
}

} // namespace

MetablobTrashViewController::MetablobTrashViewController(QObject *parent)
    : KRViewController(parent)
{ }

MetablobTrashViewController::~MetablobTrashViewController()
{
    // The browser may already be gone; the pointer is then null and delete does nothing.
    delete m_browser.data();
}

void MetablobTrashViewController::loadView()
{
    view()->setObjectName(viewNibIdentifier());
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(8, 8, 8, 8);
    auto *header = new QHBoxLayout;
    m_trashImage = new QLabel(view());
    m_filesLabel = new QLabel(view());
    m_filesLabel->setObjectName(QStringLiteral("filesLabel"));
    m_restoreButton = new QPushButton(view());
    m_restoreButton->setObjectName(QStringLiteral("removeFromTrashButton"));
    m_deleteButton = new QPushButton(view());
    m_deleteButton->setObjectName(QStringLiteral("permanentlyDeleteButton"));
    header->addWidget(m_trashImage);
    header->addWidget(m_filesLabel, 1);
    header->addWidget(m_restoreButton);
    header->addWidget(m_deleteButton);
    layout->addLayout(header);
    m_browser = create<MetablobBrowserViewController>();
    m_browser->setAllowsMultipleSelection(true);
    // Nothing to sort, search or act on here: the header steps aside.
    m_browser->setActionButtonHidden(true);
    m_browser->setSortButtonHidden(true);
    m_browser->setZoomSliderHidden(true);
    m_browser->setAutomaticallyHideHeader(true);
    m_browser->setViewColorMode(3);
    layout->addWidget(m_browser->view(), 1);
    connect(m_browser, &MetablobBrowserViewController::metablobDataObjectsChanged, this,
            &MetablobTrashViewController::updateHeader);
    connect(m_browser, &MetablobBrowserViewController::selectionChanged, this,
            &MetablobTrashViewController::updateHeader);
    // Zooming changes the cell size, from which the minimum size of the grid is worked out.
    connect(m_browser, &MetablobBrowserViewController::zoomValueChanged, this,
            &MetablobTrashViewController::fitTwoItems);
    // The trash picture is drawn in the text colour: a switch between light
    // and dark draws it again.
    view()->installEventFilter(this);
    connect(m_restoreButton, &QPushButton::clicked, this, &MetablobTrashViewController::removeFromTrash);
    connect(m_deleteButton, &QPushButton::clicked, this, &MetablobTrashViewController::permanentlyDelete);
    // The signals connected above report changes only, so the first size and the first header are
    // set by hand. The button texts come with setCurrentLanguageCode.
    fitTwoItems();
    updateHeader();
}

void MetablobTrashViewController::fitTwoItems()
{
    // The grid is never narrower than two items side by side (nor lower than
    // one row), so that a count of two never shows one item alone.
    KRImageBrowserView *grid = m_browser ? m_browser->browserView() : nullptr;
    if (!grid)
        return;
    const QSize cell = grid->cellSize();
    const int frame = 2 * grid->frameWidth();
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    // With cells of 150 by 170, a spacing of 10, a frame width of 1 and a scroll bar of 16, the
    // width is 300 + 30 + 20 + 2 + 16 = 368 and the height 170 + 20 + 2 = 192. The scroll bar's
    // width is always counted in, so its appearance cannot push the second item out.
    grid->setMinimumSize(2 * cell.width() + 3 * grid->cellSpacing() + 20 + frame + scrollBar,
                         cell.height() + 20 + frame);
}

bool MetablobTrashViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it goes on to the base class in either case.
    if (watched == view()
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        updateHeader();
    return KRViewController::eventFilter(watched, event);
}

void MetablobTrashViewController::setQueryDesignerResultsArray(const QDResultList &results)
{
    // Media come before events, each kind in its given order: event A, media B, event C, media D
    // becomes B, D, A, C. A null entry fails both casts and is left out, as is a result of another
    // class.
    QDResultList media;
    QDResultList events;
    for (const std::shared_ptr<QDResult> &result : results) {
        if (dynamic_cast<const CorvanPatientMediaBrowserViewDataResult *>(result.get()))
            media << result;
        else if (dynamic_cast<const CorvanPatientEventTableViewDataResult *>(result.get()))
            events << result;
    }
    m_results = media + events;
    // Warns only when nothing usable was left of a list that had entries; an empty list is a
    // normal empty trash. The message names the concrete class of the last entry, or "none" if
    // that entry is null.
    if (m_results.isEmpty() && !results.isEmpty())
        qWarning(
            "Corvan Developer Alert: The class for objects inResultsArray is not supported in "
            "MetablobTrashViewController setQueryDesignerResultsArray: the last object in the array is %s",
            results.last() ? typeid(*results.last().get()).name() : "none");
    if (m_browser)
        m_browser->setQueryDesignerResultsArray(m_results);
}

bool MetablobTrashViewController::hasFiles() const
{
    // Asks the browser rather than m_results, so the picture and the count agree with what the
    // grid holds.
    return m_browser && !m_browser->metablobDataObjects().isEmpty();
}

bool MetablobTrashViewController::hasSelectedFiles() const
{
    return m_browser && m_browser->hasFilesSelected();
}

QString MetablobTrashViewController::filesString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return QString();
    // None and one have texts of their own; from two on, the number is put into a pattern, so 2 is
    // passed as "2".
    const qsizetype count = m_browser ? m_browser->metablobDataObjects().size() : 0;
    if (count == 0)
        return strings->noItemsLabel();
    if (count == 1)
        return strings->oneItemLabel();
    return PlaceholderFormatter::format(strings->numberOfItemsAlert(), {QString::number(count)});
}

double MetablobTrashViewController::zoomValue() const
{
    // Reads as 0 while there is no browser; setZoomValue then ignores its value.
    return m_browser ? m_browser->zoomValue() : 0.0;
}

void MetablobTrashViewController::setZoomValue(double value)
{
    if (m_browser)
        m_browser->setZoomValue(value);
}

QList<CorvanPatientEvent> MetablobTrashViewController::selectedPatientEvents() const
{
    QList<CorvanPatientEvent> events;
    // Uses the browser without a test, so callers must check it first, as both button handlers do.
    // Items without an event are passed over; media are fetched separately from the browser.
    for (MetablobDataObject *item : m_browser->selectedMetablobDataObjects())
        if (const std::optional<CorvanPatientEvent> event = item->patientEvent())
            events << *event;
    return events;
}

void MetablobTrashViewController::removeFromTrash()
{
    if (!m_browser)
        return;
    // The events are collected before the first manager call, so a change of the grid or selection
    // caused by that call cannot shorten the list.
    const QList<CorvanPatientEvent> events = selectedPatientEvents();
    KRMetablobManager &manager = KRMetablobManager::sharedInstance();
    manager.updateTrashStatusOfCorvanPatientMedia(m_browser->selectedCorvanPatientMedia(), false);
    manager.updateTrashStatusOfCorvanPatientEvents(events, false);
}

void MetablobTrashViewController::permanentlyDelete()
{
    if (!m_browser)
        return;
    // Read ahead of the media deletion for the same reason as in removeFromTrash: both calls must
    // work on one and the same selection.
    const QList<CorvanPatientEvent> events = selectedPatientEvents();
    KRMetablobManager &manager = KRMetablobManager::sharedInstance();
    manager.smartDeleteCorvanPatientMedia(m_browser->selectedCorvanPatientMedia());
    manager.smartDeleteCorvanPatientEvents(events);
}

void MetablobTrashViewController::updateHeader()
{
    // The label is missing until loadView has run, and the other header widgets are made together
    // with it.
    if (!m_filesLabel)
        return;
    m_filesLabel->setText(filesString());
    m_trashImage->setPixmap(trashPicture(hasFiles(), view()->palette().color(QPalette::WindowText)));
    m_restoreButton->setEnabled(hasSelectedFiles());
    m_deleteButton->setEnabled(hasSelectedFiles());
    // Sent on each pass, so listeners also hear of a new selection, palette or language, not just
    // of a new count.
    emit contentChanged();
}

void MetablobTrashViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class takes the new code first, so that the texts fetched next can follow it.
    KRViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_restoreButton)
        return;
    m_restoreButton->setText(strings->removeFromTrashTitle());
    m_deleteButton->setText(strings->deleteString());
    // The count is a translated text too and would otherwise stay in the old language until the
    // next change.
    updateHeader();
}
