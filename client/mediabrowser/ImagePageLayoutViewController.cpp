/*
 * Builds a pane with two rows of command buttons above a zoomable scroll view, and passes the
 * commands on to the stack of pages shown in it. The widgets come into being in loadView(), so the
 * methods callable earlier test their pointers and then do nothing or work on stored values.
 * Commands that change pages or tiles end in updateCellNumberButtons(), which reads the counts
 * back from the stack instead of keeping its own. Zoom changes come back from the scroll view
 * through a signal, and saving turns the pages into a PDF file that is handed to the
 * print-to-chart sheet.
 */
#include "mediabrowser/ImagePageLayoutViewController.h"

#include "mediabrowser/MediaBrowserHost.h"
#include "mediabrowser/ScalingScrollView.h"
#include "mediabrowser/StaticImageLayoutMultiplePageView.h"
#include "mediabrowser/StaticImageLayoutPageView.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

ImagePageLayoutViewController::ImagePageLayoutViewController(QObject *parent)
    : KRViewController(parent)
{ }

ImagePageLayoutViewController::~ImagePageLayoutViewController() = default;

void ImagePageLayoutViewController::loadView()
{
    view()->setObjectName(viewNibIdentifier());
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Two rows of commands: the pages and their pictures, then what is done
    // with them.
    auto *pagesBar = new QHBoxLayout;
    pagesBar->setContentsMargins(6, 4, 6, 0);
    auto *outputBar = new QHBoxLayout;
    outputBar->setContentsMargins(6, 0, 6, 4);
    QHBoxLayout *bar = pagesBar;
    // bar is captured by reference, so a button lands in whichever row bar points to at the time
    // of the call. Pointing bar at outputBar further down is what starts the second row.
    const auto button = [this, &bar](const char *name, auto action) {
        auto *tool = new QToolButton(view());
        tool->setObjectName(QString::fromLatin1(name));
        tool->setAutoRaise(true);
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(tool, &QToolButton::clicked, this, action);
        bar->addWidget(tool);
        return tool;
    };
    m_addPageButton = button("addPageButton", [this] { addPage(); });
    m_removePageButton = button("removePageButton", [this] { removePage(); });
    bar->addSpacing(12);
    // Pictures per page: fewer, the count, more.
    m_removeCellButton = button("removeCellButton", [this] { removeCell(); });
    m_removeCellButton->setText(QStringLiteral("\u2212"));
    m_cellCountLabel = new QLabel(view());
    m_cellCountLabel->setObjectName(QStringLiteral("cellCountLabel"));
    // Room for three digits is kept from the start, so the plus button does not shift when the
    // count goes from 9 to 10.
    m_cellCountLabel->setMinimumWidth(
        m_cellCountLabel->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    m_cellCountLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_cellCountLabel);
    m_addCellButton = button("addCellButton", [this] { addCell(); });
    m_addCellButton->setText(QStringLiteral("+"));
    bar->addSpacing(12);
    m_zoomOutButton = button("zoomOutButton", [this] {
        if (m_scrollView)
            m_scrollView->zoomOut();
    });
    m_zoomInButton = button("zoomInButton", [this] {
        if (m_scrollView)
            m_scrollView->zoomIn();
    });
    bar->addStretch(1);
    bar = outputBar;
    // The checkable command: on, the pictures stay when the patient changes.
    m_keepImagesFixed = new QAction(this);
    m_keepImagesFixed->setObjectName(QStringLiteral("keepImagesFixedAction"));
    m_keepImagesFixed->setCheckable(true);
    // Checked means keep, the opposite of allowing a flush, hence the negation.
    // setAllowsDataFlushing() sets the action in turn, but only when the two disagree, so the
    // calls end after one round.
    connect(m_keepImagesFixed, &QAction::toggled, this, [this](bool keep) { setAllowsDataFlushing(!keep); });
    m_keepButton = new QToolButton(view());
    m_keepButton->setObjectName(QStringLiteral("keepImagesFixedButton"));
    m_keepButton->setDefaultAction(m_keepImagesFixed);
    m_keepButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_keepButton->setAutoRaise(true);
    bar->addWidget(m_keepButton);
    m_resetButton = button("resetImagesButton", [this] { flushPages(); });
    m_pageSetupButton = button("pageSetupButton", [this] { runPageLayout(); });
    m_printButton = button("printButton", [this] { print(); });
    m_saveButton = button("saveLayoutToChartButton", [this] { saveLayoutAsPDFToPatientChart(); });
    bar->addStretch(1);
    layout->addLayout(pagesBar);
    layout->addLayout(outputBar);

    m_scrollView = new ScalingScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    layout->addWidget(m_scrollView, 1);
    connect(m_scrollView, &ScalingScrollView::zoomValueChanged, this, [this](double value) {
        m_zoomValue = value;
        emit zoomValueChanged(value);
    });
    // Applies a zoom that was set before the view existed; until now it was held in m_zoomValue
    // alone.
    m_scrollView->setZoomValue(m_zoomValue);
    // Comes after the last button is made: retitle() tests m_addPageButton alone and then uses the
    // other controls without a test.
    retitle();
    showStaticPageLayoutStyle();
}

StaticImageLayoutMultiplePageView *ImagePageLayoutViewController::pagesView() const
{
    return m_pagesView.data();
}

void ImagePageLayoutViewController::showStaticPageLayoutStyle()
{
    if (!m_scrollView)
        return;
    auto *pages = new StaticImageLayoutMultiplePageView;
    // The old document is fetched before the swap and deleted after it, so the scroll view is not
    // left showing a deleted object. On the first call from loadView() there may be none, and
    // deleting null does nothing.
    QGraphicsObject *previous = m_scrollView->documentView();
    m_pagesView = pages;
    m_scrollView->setDocumentView(pages);
    delete previous;
    pages->addPage();
    // Set before the update below, which reads it to decide whether the plus and minus buttons are
    // enabled.
    m_canAdjustCellNumber = true;
    updateCellNumberButtons();
}

double ImagePageLayoutViewController::zoomValue() const
{
    // Once the scroll view exists its own value counts; the stored one answers before that.
    return m_scrollView ? m_scrollView->zoomValue() : m_zoomValue;
}

void ImagePageLayoutViewController::setZoomValue(double value)
{
    if (m_scrollView)
        m_scrollView->setZoomValue(value);
    else if (value != m_zoomValue) {
        // Without a scroll view nothing else would report the change, so it is stored and
        // signalled here. With one, the connection made in loadView() does both.
        m_zoomValue = value;
        emit zoomValueChanged(value);
    }
}

void ImagePageLayoutViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // Stored before the flush and the signal, so a slot that reads currentPerson() gets the new
    // value.
    m_currentPerson = person;
    if (m_allowsDataFlushing && m_pagesView)
        m_pagesView->flushView();
    emit currentPersonChanged();
}

void ImagePageLayoutViewController::setAllowsDataFlushing(bool allows)
{
    m_allowsDataFlushing = allows;
    // The action should hold the opposite of allows, so equal values mean it is out of step. With
    // allows false and the action unchecked, it is checked; that toggles back into this method
    // with false again, the values now differ, and the recursion stops.
    if (m_keepImagesFixed && m_keepImagesFixed->isChecked() == allows)
        m_keepImagesFixed->setChecked(!allows);
}

bool ImagePageLayoutViewController::canRemoveCell() const
{
    return m_pagesView && m_pagesView->numberOfCells() > 1;
}

void ImagePageLayoutViewController::updateCellNumberButtons()
{
    // With no page stack the label is blank rather than zero. The minus button needs more than one
    // tile and the remove button more than one page, so neither can take the last one away.
    if (m_cellCountLabel)
        m_cellCountLabel->setText(m_pagesView ? QString::number(m_pagesView->numberOfCells()) : QString());
    if (m_removeCellButton)
        m_removeCellButton->setEnabled(m_canAdjustCellNumber && canRemoveCell());
    if (m_addCellButton)
        m_addCellButton->setEnabled(m_canAdjustCellNumber);
    if (m_removePageButton)
        m_removePageButton->setEnabled(m_pagesView && m_pagesView->numberOfPages() > 1);
}

void ImagePageLayoutViewController::addPage()
{
    if (m_pagesView)
        m_pagesView->addPage();
    updateCellNumberButtons();
}

void ImagePageLayoutViewController::removePage()
{
    if (m_pagesView)
        m_pagesView->removePage();
    updateCellNumberButtons();
}

void ImagePageLayoutViewController::addCell()
{
    if (m_pagesView)
        m_pagesView->setNumberOfCells(m_pagesView->numberOfCells() + 1);
    updateCellNumberButtons();
}

void ImagePageLayoutViewController::removeCell()
{
    // The limit is tested here as well as in the button's enabled state, because the method is
    // public and can be called without the button.
    if (m_pagesView && m_pagesView->numberOfCells() > 1)
        m_pagesView->setNumberOfCells(m_pagesView->numberOfCells() - 1);
    updateCellNumberButtons();
}

void ImagePageLayoutViewController::flushPages()
{
    if (m_pagesView)
        m_pagesView->flushView();
    updateCellNumberButtons();
}

void ImagePageLayoutViewController::runPageLayout()
{
    if (m_pagesView)
        m_pagesView->runPageLayout(view()->window());
}

void ImagePageLayoutViewController::print()
{
    if (m_pagesView)
        m_pagesView->print(view()->window());
}

bool ImagePageLayoutViewController::saveLayoutAsPDFToPatientChart()
{
    if (!m_currentPerson || !m_pagesView)
        return false;
    const QByteArray data = m_pagesView->pdfDataFromPages();
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Without a string table the file name falls back to a fixed English one, so saving does not
    // depend on the translations being loaded.
    const std::optional<QString> path = CorvanStringAdditions::temporaryPathByUsingFileName(
        strings ? strings->textForKey(QStringLiteral("newFile")) : QStringLiteral("New File"),
        QStringLiteral("pdf"));
    if (data.isEmpty() || !path)
        return false;
    // QSaveFile writes to a temporary file and moves it into place on commit(). A short write or a
    // failed commit therefore returns false without leaving half a PDF under the final name.
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return false;
    // Sent once the file is complete on disk and before the sheet is asked for, so a listener can
    // already open the path.
    emit layoutSavedForChart(*path);
    MediaBrowserHost::shared().showPrintToChartSheet(view()->window(), *path, m_currentPerson);
    return true;
}

void ImagePageLayoutViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retitle();
}

void ImagePageLayoutViewController::retitle()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // A language change before loadView() stops here; nothing is lost, since loadView() calls this
    // itself when the buttons exist.
    if (!strings || !m_addPageButton)
        return;
    const auto text = [strings](const char *key) { return strings->textForKey(QString::fromLatin1(key)); };
    m_addPageButton->setText(text("addPageTitle"));
    m_removePageButton->setText(text("removeLastPageTitle"));
    // The plus and minus buttons keep their symbols in every language, so their translated names
    // go into tooltips.
    m_addCellButton->setToolTip(text("addImageTileTitle"));
    m_removeCellButton->setToolTip(text("removeImageTileTitle"));
    m_zoomInButton->setText(text("zoomInTitle"));
    m_zoomOutButton->setText(text("zoomOutTitle"));
    // The text is set on the action, and the button takes it over because this is its default
    // action.
    m_keepImagesFixed->setText(text("keepImagesFixedTitle"));
    m_resetButton->setText(text("resetImagesTitle"));
    m_pageSetupButton->setText(text("pageSetupTruncatedTitle"));
    m_printButton->setText(text("printTruncatedTitle"));
    m_saveButton->setText(text("saveLayoutPDFToPatientChartTruncatedTitle"));
}
