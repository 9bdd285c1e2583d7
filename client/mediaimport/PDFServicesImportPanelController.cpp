/*
 * Takes one PDF in a sheet and files it into a chart: whole, as a media item, page by page as
 * history entries, or both. Opening a file builds one PageData record per page, and the view's
 * current page index picks the record that the controls, the transcription sheet and the preview
 * work on. The chart given by the caller goes to the header, and the record the header has fetched
 * is what feeds the outlines, the defaults and the test for accepting. Members hold the state;
 * updateControls copies them into the widgets under m_updating, so that the widgets' signals do
 * not write back. Accepting goes through the metadata sheet when history entries are wanted, then
 * through reallyAccept, which imports the file first and the pages after it.
 */
#include "mediaimport/PDFServicesImportPanelController.h"

#include "chart/ChartHistoryDefaults.h"
#include "chart/EventGroupOutlineViewController.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "chart/TranscriptionPanelController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/PersonSearchHost.h"
#include "contacts/PersonSmallContactViewController.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPDFDocument.h"
#include "media/MediaPreferences.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "mediaimport/PDFServicesInbox.h"
#include "mediaimport/PDFServicesView.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/Window.h"
#include "uipreview/PreviewItem.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>

#include <atomic>

namespace {

// The page the sheet previews: its one-page file, under the media name.
class PDFServicesPreviewItem : public PreviewItem
{
public:
    PDFServicesPreviewItem(const QUrl &url, const QString &title)
        : m_url(url)
        , m_title(title)
    { }
    QUrl previewItemURL() override { return m_url; }
    QString previewItemTitle() override { return m_title; }

private:
    QUrl m_url;
    QString m_title;
};

// For messages that need no decision: no button titles are set and the answer is dropped. The
// question in reallyAccept builds its own alert because it has to know which button was pressed.
void runPDFServicesAlert(const QString &title, const QString &text)
{
    AlertPresenter::Alert alert;
    alert.messageText = title;
    alert.informativeText = text;
    AlertPresenter::shared().runModal(alert);
}

// An invalid date travels on as no date at all, so that callers can tell it from a real one;
// importPages relies on this for the date it falls back to.
std::optional<Timestamp> timestampOf(const QDateTime &date)
{
    return date.isValid() ? std::optional<Timestamp>(Timestamp::fromDateTime(date)) : std::nullopt;
}

} // namespace

// --- Set-up ----------------------------------------------------------------------------------------

PDFServicesImportPanelController::PDFServicesImportPanelController(QObject *parent)
    : KRWindowController(parent)
    , m_history(new ChartHistoryDefaults(this))
    , m_inbox(new PDFServicesInbox(this))
{
    // Connected here and not in loadWindow, because a printout may arrive before the window has
    // ever been built.
    connect(m_inbox, &PDFServicesInbox::pdfArrived, this,
            &PDFServicesImportPanelController::printedPDFArrived);
}

PDFServicesImportPanelController::~PDFServicesImportPanelController()
{
    // The preview panel is shared and may outlive this controller, so it must not keep a pointer
    // to it. Whether it exists is asked first, so that tearing down does not bring up a panel
    // merely to detach from it. Controller and data source are tested apart, since one may be this
    // object without the other.
    if (PreviewPanel::sharedPreviewPanelExists()) {
        PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
        if (panel->currentController() == this)
            panel->orderOut();
        if (panel->dataSource() == this)
            panel->setDataSource(nullptr);
    }
}

// Widgets first, connections after them, and the state last: the signals lead to methods that use
// widgets from all over the window.
void PDFServicesImportPanelController::loadWindow()
{
    Window *window = this->window();
    window->setObjectName(windowNibIdentifier());
    auto *layout = new QVBoxLayout(window);

    // The chart.
    auto *headerRow = new QHBoxLayout;
    m_header = create<PersonSmallContactViewController>(this);
    // The sheet's own button picks the chart, also while none is shown.
    m_header->setShowPersonPickerButton(false);
    headerRow->addWidget(m_header->view(), 1);
    // The header is as tall as its contents, so that the page gets the rest.
    const auto fitHeader = [this] {
        // A height of zero or less means there is nothing to fit yet; fixing it would make the
        // header vanish.
        if (m_header && m_header->bestHeight() > 0)
            m_header->view()->setFixedHeight(int(m_header->bestHeight()));
    };
    connect(m_header, &ContactInfoViewController::bestHeightChanged, this, fitHeader);
    // Called once by hand, since the header may have settled on a height before the connection was
    // made.
    fitHeader();
    m_personButton = new QPushButton(window);
    m_personButton->setObjectName(QStringLiteral("personButton"));
    headerRow->addWidget(m_personButton, 0, Qt::AlignTop);
    layout->addLayout(headerRow);

    auto *splitter = new QSplitter(Qt::Horizontal, window);
    layout->addWidget(splitter, 1);

    // The document, a page at a time, with the page's own values.
    auto *pages = new QWidget(splitter);
    auto *pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    // updateControls takes a non-null m_pdfView as the sign that the window is built and then uses
    // the other widgets unchecked. Nothing between here and the last widget's creation may call
    // it.
    m_pdfView = new PDFServicesView(pages);
    m_pdfView->setObjectName(QStringLiteral("pdfView"));
    pagesLayout->addWidget(m_pdfView, 1);
    auto *pageBar = new QHBoxLayout;
    m_backwardButton = new QToolButton(pages);
    m_backwardButton->setArrowType(Qt::LeftArrow);
    m_forwardButton = new QToolButton(pages);
    m_forwardButton->setArrowType(Qt::RightArrow);
    m_pageCounterLabel = new QLabel(pages);
    m_pageCounterLabel->setTextFormat(Qt::PlainText);
    // Room for four digits on both sides, so that the forward arrow does not move under the mouse
    // when the text grows, as from 9/10 to 10/10.
    m_pageCounterLabel->setMinimumWidth(
        m_pageCounterLabel->fontMetrics().horizontalAdvance(QStringLiteral("0000/0000")));
    m_pageCounterLabel->setAlignment(Qt::AlignCenter);
    m_previewButton = new QPushButton(pages);
    m_previewButton->setObjectName(QStringLiteral("previewButton"));
    m_previewButton->setIcon(pages->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    pageBar->addWidget(m_backwardButton);
    pageBar->addWidget(m_pageCounterLabel);
    pageBar->addWidget(m_forwardButton);
    pageBar->addStretch(1);
    pageBar->addWidget(m_previewButton);
    pagesLayout->addLayout(pageBar);
    auto *pageValues = new QHBoxLayout;
    m_pageDateLabel = new QLabel(pages);
    m_pageDateField = new QDateTimeEdit(pages);
    m_pageDateField->setCalendarPopup(true);
    m_applyDateButton = new QPushButton(pages);
    m_transcriptionButton = new QPushButton(pages);
    pageValues->addWidget(m_pageDateLabel);
    pageValues->addWidget(m_pageDateField, 1);
    pageValues->addWidget(m_applyDateButton);
    pagesLayout->addLayout(pageValues);
    pagesLayout->addWidget(m_transcriptionButton, 0, Qt::AlignLeft);

    // The two options, each with its name, date and groupings.
    auto *options = new QWidget(splitter);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_mediaCheckBox = new QCheckBox(options);
    m_mediaCheckBox->setObjectName(QStringLiteral("mediaCheckBox"));
    optionsLayout->addWidget(m_mediaCheckBox);
    auto *mediaValues = new QGridLayout;
    m_mediaFileNameLabel = new QLabel(options);
    m_mediaFileNameField = new QLineEdit(options);
    m_mediaFileNameField->setObjectName(QStringLiteral("mediaFileNameField"));
    m_mediaFileDateLabel = new QLabel(options);
    m_mediaFileDateField = new QDateTimeEdit(options);
    m_mediaFileDateField->setCalendarPopup(true);
    mediaValues->addWidget(m_mediaFileNameLabel, 0, 0);
    mediaValues->addWidget(m_mediaFileNameField, 0, 1);
    mediaValues->addWidget(m_mediaFileDateLabel, 1, 0);
    mediaValues->addWidget(m_mediaFileDateField, 1, 1);
    mediaValues->setColumnStretch(1, 1);
    optionsLayout->addLayout(mediaValues);
    m_mediaOutline = create<MediaGroupOutlineViewController>(this);
    m_mediaOutline->setShowAuxiliaryNodes(false);
    optionsLayout->addWidget(m_mediaOutline->view(), 1);
    m_eventCheckBox = new QCheckBox(options);
    m_eventCheckBox->setObjectName(QStringLiteral("eventCheckBox"));
    optionsLayout->addWidget(m_eventCheckBox);
    m_eventOutline = create<EventGroupOutlineViewController>(this);
    m_eventOutline->setShowAuxiliaryNodes(false);
    optionsLayout->addWidget(m_eventOutline->view(), 1);
    // Extra width is shared 3 to 2; the starting widths are close to that, 520 of 860 being about
    // 60 percent.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({520, 340});

    addSheetButtons(
        layout, [this] { accept(); }, "ok", "cancel");

    // The header may have its record only after setCurrentPerson has returned; this connection
    // brings the late result to the outlines, the defaults and the accept state.
    connect(m_header, &ContactInfoViewController::contactChanged, this,
            &PDFServicesImportPanelController::fetchedPersonFromHeader);
    // A chart picked in the header takes the same way as one given by the caller, so that
    // m_currentPerson, which refreshInterface uses again, agrees with what is shown.
    connect(m_header, &ContactInfoViewController::personPicked, this,
            [this](const CorvanPerson &person) { setCurrentPerson(person); });
    connect(m_personButton, &QPushButton::clicked, this,
            &PDFServicesImportPanelController::showPersonPickerPanel);
    // The counter, the page date, the transcription title and the arrows all depend on the current
    // page, so a page turn refreshes the whole set.
    connect(m_pdfView, &PDFServicesView::pageChanged, this, [this] {
        updateControls();
        emit currentPageChanged();
    });
    connect(m_pdfView, &PDFServicesView::spacebarPressed, this,
            &PDFServicesImportPanelController::togglePreviewPanel);
    connect(m_backwardButton, &QToolButton::clicked, this,
            &PDFServicesImportPanelController::goToPreviousPage);
    connect(m_forwardButton, &QToolButton::clicked, this, &PDFServicesImportPanelController::goToNextPage);
    connect(m_previewButton, &QPushButton::clicked, this,
            &PDFServicesImportPanelController::togglePreviewPanel);
    // Setting the field from code emits this signal as well, on page turns for instance. Only a
    // change that did not come from updateControls may reach the page's record.
    connect(m_pageDateField, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &date) {
        if (!m_updating)
            setCurrentPageDate(date);
    });
    connect(m_applyDateButton, &QPushButton::clicked, this,
            &PDFServicesImportPanelController::applyDateToAllPages);
    connect(m_transcriptionButton, &QPushButton::clicked, this,
            &PDFServicesImportPanelController::showTranscriptionPanel);
    connect(m_mediaCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating)
            return;
        // Must come before the focus is set: the name field is disabled until updateControls has
        // seen the new value, and a disabled widget does not take the focus.
        setMediaEnabled(on);
        if (on) {
            m_mediaFileNameField->setFocus(Qt::OtherFocusReason);
            m_mediaFileNameField->selectAll();
        }
    });
    connect(m_eventCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            setEventEnabled(on);
    });
    // textEdited is emitted for typing and not for setText, so this needs no m_updating test,
    // unlike the date fields and check boxes.
    connect(m_mediaFileNameField, &QLineEdit::textEdited, this,
            [this](const QString &name) { m_mediaFileName = name; });
    // The proposed name is real text, not a hint: it is selected whenever the
    // field takes the focus while it still holds the proposal, so what the
    // person types replaces it instead of being added to it.
    m_mediaFileNameField->installEventFilter(this);
    connect(m_mediaFileDateField, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &date) {
        if (!m_updating)
            m_mediaFileDate = date;
    });
    // Links the page view to this controller in the chain the preview panel follows;
    // togglePreviewPanel gives the view the focus before showing the panel for that reason.
    PreviewPanel::setNextResponder(m_pdfView, this);
    window->resize(900, 720);
    // A file set before the window existed has its page records but never reached the view.
    // Loading it again hands it over, and also builds the records, the proposed name and the date
    // anew.
    setFileURL(m_fileURL);
    updateControls();
}

void PDFServicesImportPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // No person button means the window is not built yet, so there are no titles to set.
    if (!strings || !m_personButton)
        return;
    window()->setWindowTitle(strings->pdfServicesImportPanelTitle());
    m_personButton->setText(strings->selectChartTitle());
    m_pageDateLabel->setText(strings->patientEventPageDateLabel());
    m_applyDateButton->setText(strings->applyToAllPagesTitle());
    m_mediaCheckBox->setText(strings->mediaViewTitle());
    m_eventCheckBox->setText(strings->patientHistoryTitle());
    m_mediaFileNameLabel->setText(strings->mediaFileNameLabel());
    m_mediaFileDateLabel->setText(strings->mediaFileDateLabel());
    // The transcription button's title depends on the language and on the current page, so it is
    // set there and not in the list above.
    updateControls();
}

// --- Opening -----------------------------------------------------------------------------------------

bool PDFServicesImportPanelController::showSheetForWindow(QWidget *window, const QUrl &fileURL,
                                                          const std::optional<CorvanPerson> &person)
{
    // The tests that need no window come before setUp, so a refused file neither builds one nor
    // changes the state. An empty URL is refused without a word, another file type with an alert.
    if (fileURL.isEmpty())
        return false;
    // Goes by the name alone and ignores case: Scan.PDF passes. A file that passes but cannot be
    // read as a document still opens the sheet, where canAccept then stays false.
    if (QFileInfo(fileURL.path()).suffix().toLower() != QLatin1String("pdf")) {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        runPDFServicesAlert(strings->incompatibleFile(), strings->notUsingPDFFilesAlert());
        return false;
    }
    // The window has to exist before its visibility can be asked, and the header before
    // setCurrentPerson can hand it the chart.
    setUp();
    // A second document while one is being filed would replace it under the
    // user's eyes: refused, the open one untouched.
    if (this->window()->isVisible()) {
        Beeper::shared().beep();
        return false;
    }
    setFileURL(fileURL);
    setCurrentPerson(person);
    // Without a parent window the panel opens on its own instead of as a sheet; the result is true
    // either way.
    if (window)
        runModalSheetForWindow(window);
    else
        open(nullptr);
    return true;
}

bool PDFServicesImportPanelController::showSheetForWindowWithPath(QWidget *window, const QString &path,
                                                                  const std::optional<CorvanPerson> &person)
{
    // An empty path becomes the empty URL, which showSheetForWindow refuses silently.
    return showSheetForWindow(window, path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path), person);
}

// --- The print inbox ----------------------------------------------------------------------------

namespace {
Q_LOGGING_CATEGORY(lcPrintInbox, "corvan.mediaimport.printinbox")
}

void PDFServicesImportPanelController::createPDFServicesAlias(bool anotherInstanceIsRunning)
{
    // The entry gets its name in the current language. The names in all languages go along with
    // it, since an entry left by an earlier run may carry another language's name.
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    if (!strings)
        return;
    // Failures leave no entry and say nothing, as a missing print dialog
    // entry would; the program works on without it.
    if (!m_inbox->create(strings->localizedStringForProperty(QStringLiteral("pdfServicesAliasName"),
                                                             strings->currentLanguageCode()),
                         anotherInstanceIsRunning,
                         strings->allLocalizedStringsForProperty(QStringLiteral("pdfServicesAliasName"))))
        qCInfo(lcPrintInbox) << "the print inbox could not be made in" << m_inbox->folder();
    // Printouts an earlier run never filed (it ended before, or its entry
    // was in another language): no one watches them now, so the person is
    // told where they wait.
    if (!m_inbox->waitingEntries().isEmpty())
        runPDFServicesAlert(
            strings->textForKey(QStringLiteral("printoutsNotFiledTitle")),
            PlaceholderFormatter::format(strings->textForKey(QStringLiteral("printoutsNotFiledAlert")),
                                         {m_inbox->waitingEntries().join(QStringLiteral(", "))}));
}

void PDFServicesImportPanelController::removePDFServicesAlias(bool anotherInstanceIsRunning)
{
    // Goes on without the localized strings, unlike the creation: the inbox is still told to
    // remove, with an empty list of names.
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    m_inbox->remove(strings ? strings->allLocalizedStringsForProperty(QStringLiteral("pdfServicesAliasName"))
                            : QStringList(),
                    anotherInstanceIsRunning);
}

QString PDFServicesImportPanelController::pdfServicesAliasPath() const
{
    return m_inbox->entryPath();
}

// --- Chart ------------------------------------------------------------------------------------------

void PDFServicesImportPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // What was asked for, as opposed to what the header could fetch. It is kept so that
    // refreshInterface can ask for the same chart again.
    m_currentPerson = person;
    if (m_header)
        m_header->setCurrentContact(person ? &*person : nullptr);
    // Called directly as well as through contactChanged: clearing the chart, or a record the
    // header already holds, must take effect at once. Before the window is built there is no
    // header, and this finds no chart.
    fetchedPersonFromHeader();
}

std::optional<CorvanPerson> PDFServicesImportPanelController::fetchedPerson() const
{
    // The answer is a copy of the header's record and never m_currentPerson, so a chart that was
    // asked for but not read counts as no chart.
    const CorvanPerson *fetched = m_header ? m_header->fetchedPerson() : nullptr;
    return fetched ? std::optional<CorvanPerson>(*fetched) : std::nullopt;
}

void PDFServicesImportPanelController::fetchedPersonFromHeader()
{
    const std::optional<CorvanPerson> person = fetchedPerson();
    const std::optional<qint32> rowID = person ? person->rowID : std::nullopt;
    // The same row again, say 12 after 12, refreshes the controls alone and leaves the choices
    // made in the outlines. So does no person after no person. A person without a row ID goes on
    // even when the last row ID was empty too, because the two empty IDs would otherwise make it
    // look like no chart.
    if (rowID == m_fetchedRowID && (rowID || !person)) {
        updateControls();
        return;
    }
    m_fetchedRowID = rowID;
    // The source lists and the defaults follow the record the header
    // fetched, so that nothing is filed into a chart that could not be read.
    if (m_mediaOutline)
        m_mediaOutline->setCurrentPerson(person);
    if (m_eventOutline)
        m_eventOutline->setCurrentPerson(person);
    // The defaults belong to a chart: accept presets the metadata sheet from them, so they have to
    // change together with m_fetchedRowID.
    m_history->setPatientRowID(queriesInstance(), rowID);
    updateControls();
    emit fetchedPersonChanged();
    emit canAcceptChanged();
}

void PDFServicesImportPanelController::showPersonPickerPanel()
{
    if (m_header)
        m_header->showPersonPickerPanel();
}

// --- Document ------------------------------------------------------------------------------------

QString PDFServicesImportPanelController::proposedMediaFileName(const QString &fileName)
{
    // Cuts at the first dot, not the last: Letter.final.pdf gives Letter. A name that begins with
    // a dot gives an empty proposal, and mediaItemFileName then falls back to the file's own name.
    QString name = fileName.section(u'.', 0, 0);
    name.remove(QStringLiteral("Microsoft Word - "));
    return name;
}

QString PDFServicesImportPanelController::mediaItemFileName(const QString &typedName, const QString &fileName)
{
    // The typed name is normalized first, so that one with nothing left after that counts as empty
    // and the file's name takes its place.
    QString name = CorvanStringAdditions::corvanNomalizedStringFromString(typedName).value_or(QString());
    if (name.isEmpty())
        name = fileName;
    QStringList parts = name.split(u'.');
    // Dropping a pdf ending before adding one keeps it from being doubled: Scan and Scan.pdf both
    // end as Scan.pdf, while Scan.v2 becomes Scan.v2.pdf. The size test spares a name that is just
    // pdf, which becomes pdf.pdf.
    if (parts.size() > 1 && parts.last() == QLatin1String("pdf"))
        parts.removeLast();
    return parts.join(u'.') + QStringLiteral(".pdf");
}

void PDFServicesImportPanelController::setFileURL(const QUrl &url)
{
    // Has to be set before setCurrentDocument, which takes the proposed name and the date from it.
    // A URL that is not a local file gives no document, and canAccept is then false.
    m_fileURL = url;
    setCurrentDocument(url.isLocalFile() ? MediaPDFDocument::fromFile(url.toLocalFile()) : nullptr);
}

void PDFServicesImportPanelController::setCurrentDocument(const std::shared_ptr<MediaPDFDocument> &document)
{
    m_document = document;
    // Destroys the page records, so a pointer from currentPageData must not be kept across a
    // change of document. The sheets that come back later compare the document first.
    m_pages.clear();
    const QFileInfo file(m_fileURL.toLocalFile());
    m_mediaFileName = m_fileURL.isEmpty() ? QString() : proposedMediaFileName(file.fileName());
    // Kept beside the editable name so that eventFilter can tell an untouched proposal from a name
    // the user typed.
    m_proposedMediaFileName = m_mediaFileName;
    // Not every file system reports a creation time; the current time stands in when it is
    // missing.
    const QDateTime created = m_fileURL.isEmpty() ? QDateTime() : file.birthTime();
    m_mediaFileDate = created.isValid() ? created : QDateTime::currentDateTime();
    if (document) {
        // Each page becomes a one-page file of its own (a private folder)
        // with its text as the proposed transcription.
        const int count = document->pageCount();
        m_pages.reserve(count);
        for (int index = 0; index < count; ++index) {
            auto record = std::make_unique<PageData>();
            record->setPage(document->page(index));
            // The pages start with the document's date and are independent from then on: a later
            // change of the media date does not reach them.
            record->setDate(m_mediaFileDate);
            m_pages.push_back(std::move(record));
        }
    }
    // The records must be complete before the view gets the document, because a page change it
    // reports runs updateControls, which looks up the current record.
    if (m_pdfView)
        m_pdfView->setDocument(document);
    updateControls();
    emit canAcceptChanged();
}

int PDFServicesImportPanelController::currentPageIndex() const
{
    // The view alone knows the current page. The answer is -1 while there is no document or no
    // window, and the callers take that as no page.
    return m_document && m_pdfView ? m_pdfView->currentPageIndex() : -1;
}

void PDFServicesImportPanelController::setCurrentPageIndex(int index)
{
    if (m_pdfView)
        m_pdfView->goToPage(index);
}

PageData *PDFServicesImportPanelController::currentPageData() const
{
    const int index = currentPageIndex();
    // The range test matters while a document is being replaced: the view may still stand on the
    // old one's fifth page, index 4, when m_pages already holds two records. The record stays
    // owned by m_pages.
    return index >= 0 && index < int(m_pages.size()) ? m_pages[index].get() : nullptr;
}

QDateTime PDFServicesImportPanelController::currentPageDate() const
{
    const PageData *page = currentPageData();
    // The current time merely gives the date field something to show; without a page the field is
    // disabled.
    return page ? page->date() : QDateTime::currentDateTime();
}

void PDFServicesImportPanelController::setCurrentPageDate(const QDateTime &date)
{
    if (PageData *page = currentPageData())
        page->setDate(date);
}

QString PDFServicesImportPanelController::pageCounterString() const
{
    const int index = currentPageIndex();
    if (index < 0)
        return QString();
    // The index counts from zero, so the first of twelve pages reads 1/12. An index of zero or
    // more implies a document, which is why m_document is used unchecked.
    return QStringLiteral("%1/%2").arg(index + 1).arg(m_document->pageCount());
}

QString PDFServicesImportPanelController::transcriptionButtonTitle() const
{
    const PageData *page = currentPageData();
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!page || !strings)
        return QString();
    // The title follows whether the page has a transcription at all, including the one proposed
    // from its own text.
    return page->transcription() ? strings->editTranscriptionTitle() : strings->addTranscriptionTitle();
}

void PDFServicesImportPanelController::setMediaFileName(const QString &name)
{
    // The proposal is left as it was, so a name set here is not selected on focus unless it equals
    // the proposal.
    m_mediaFileName = name;
    updateControls();
}

void PDFServicesImportPanelController::setMediaFileDate(const QDateTime &date)
{
    m_mediaFileDate = date;
    updateControls();
}

void PDFServicesImportPanelController::setMediaEnabled(bool enabled)
{
    m_mediaEnabled = enabled;
    updateControls();
    emit canAcceptChanged();
}

void PDFServicesImportPanelController::setEventEnabled(bool enabled)
{
    m_eventEnabled = enabled;
    updateControls();
    emit canAcceptChanged();
}

bool PDFServicesImportPanelController::canAccept() const
{
    // Asks for the fetched record, not the requested one. Whether that record has a row ID is
    // checked later, in reallyAccept.
    return fetchedPerson().has_value() && m_document && (m_mediaEnabled || m_eventEnabled);
}

bool PDFServicesImportPanelController::noPagesHaveStaff() const
{
    // Also true for a document without pages. The metadata sheet gives all pages the same staff,
    // so after it either all of them have staff or none has.
    return std::none_of(m_pages.cbegin(), m_pages.cend(), [](const auto &page) { return page->staff(); });
}

bool PDFServicesImportPanelController::noPagesHaveLocation() const
{
    return std::none_of(m_pages.cbegin(), m_pages.cend(), [](const auto &page) { return page->location(); });
}

// Writes the members into the widgets and never reads the widgets back into them. Safe to call at
// any time; before the window is built it does nothing.
void PDFServicesImportPanelController::updateControls()
{
    if (!m_pdfView)
        return;
    // A plain flag, not a counter: a nested call would clear it at its end and leave the rest of
    // the outer call unguarded. For the same reason there must be no early return before it is
    // cleared.
    m_updating = true;
    const PageData *page = currentPageData();
    m_backwardButton->setEnabled(m_pdfView->canGoToPreviousPage());
    m_forwardButton->setEnabled(m_pdfView->canGoToNextPage());
    m_pageCounterLabel->setText(pageCounterString());
    m_pageDateField->setEnabled(page);
    m_pageDateField->setDateTime(currentPageDate());
    m_applyDateButton->setEnabled(page && m_pages.size() > 1);
    m_transcriptionButton->setEnabled(page);
    m_transcriptionButton->setText(transcriptionButtonTitle());
    m_transcriptionButton->setVisible(page);
    m_previewButton->setEnabled(page && !page->pageURL().isEmpty());
    m_mediaCheckBox->setChecked(m_mediaEnabled);
    m_eventCheckBox->setChecked(m_eventEnabled);
    // setText moves the cursor to the end, so it is skipped when the text is already right;
    // otherwise any refresh while the user edits the middle of the name would throw the cursor out
    // of place.
    if (m_mediaFileNameField->text() != m_mediaFileName)
        m_mediaFileNameField->setText(m_mediaFileName);
    m_mediaFileDateField->setDateTime(m_mediaFileDate);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_mediaFileNameField), static_cast<QWidget *>(m_mediaFileDateField)})
        widget->setEnabled(m_mediaEnabled);
    if (m_mediaOutline)
        m_mediaOutline->setEnabled(m_mediaEnabled);
    if (m_eventOutline)
        m_eventOutline->setEnabled(m_eventEnabled);
    m_updating = false;
}

bool PDFServicesImportPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mediaFileNameField && event->type() == QEvent::FocusIn
        && m_mediaFileNameField->text() == m_proposedMediaFileName) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, m_mediaFileNameField, [field = m_mediaFileNameField] { field->selectAll(); });
    }
    // The event is passed on, not consumed; the field still has to take its focus in the usual
    // way.
    return KRWindowController::eventFilter(watched, event);
}

// --- Page actions ---------------------------------------------------------------------------------

void PDFServicesImportPanelController::applyDateToAllPages()
{
    const PageData *current = currentPageData();
    if (!current)
        return;
    // Copied before the loop, which also writes to the page it comes from. The media item's own
    // date is not touched.
    const QDateTime date = current->date();
    for (const std::unique_ptr<PageData> &page : m_pages)
        page->setDate(date);
    updateControls();
}

void PDFServicesImportPanelController::goToPreviousPage()
{
    if (m_pdfView)
        m_pdfView->goToPreviousPage();
}

void PDFServicesImportPanelController::goToNextPage()
{
    if (m_pdfView)
        m_pdfView->goToNextPage();
}

void PDFServicesImportPanelController::showTranscriptionPanel()
{
    PageData *page = currentPageData();
    if (!page)
        return;
    auto *sheet = KRWindowController::sharedInstance<TranscriptionPanelController>();
    sheet->setUp();
    // The sheet is shared, so what an earlier use left in it is cleared before this page's text
    // goes in.
    sheet->resetPanel();
    sheet->setCorvanStringValue(page->transcription());
    QPointer<PDFServicesImportPanelController> self(this);
    // The page the sheet was opened for, found again by its place: the
    // document may have been replaced meanwhile.
    const int index = currentPageIndex();
    // Held by the callback, not just compared: while it is held, no new document can take the same
    // address and pass for the old one.
    const std::shared_ptr<MediaPDFDocument> document = m_document;
    sheet->runSheetForWindow(window(), [self, sheet, index, document](int code) {
        // Code 0 ends the sheet without a change. Any other code stores the text, provided that
        // the controller, the document and the page are still the ones the sheet was opened for.
        if (!self || code == 0 || self->m_document != document || index >= int(self->m_pages.size()))
            return;
        self->m_pages[index]->setTranscription(sheet->corvanStringValue());
        self->updateControls();
    });
}

// --- Preview ---------------------------------------------------------------------------------------

void PDFServicesImportPanelController::togglePreviewPanel()
{
    if (m_fileURL.isEmpty())
        return;
    // Whether the panel exists is asked first, so that the question does not create it.
    if (PreviewPanel::sharedPreviewPanelExists() && PreviewPanel::sharedPreviewPanel()->isVisible()) {
        PreviewPanel::sharedPreviewPanel()->orderOut();
        return;
    }
    // The panel finds its controller from the focused widget.
    m_pdfView->setFocus(Qt::OtherFocusReason);
    PreviewPanel::sharedPreviewPanel()->makeKeyAndOrderFront();
}

bool PDFServicesImportPanelController::acceptsPreviewPanelControl(PreviewPanel *)
{
    // Without a page record there would be nothing to show, so the panel is left to another
    // controller.
    return currentPageData() != nullptr;
}

qsizetype PDFServicesImportPanelController::numberOfPreviewItemsInPreviewPanel(PreviewPanel *)
{
    return currentPageData() ? 1 : 0;
}

std::shared_ptr<PreviewItem> PDFServicesImportPanelController::previewItemAtIndex(PreviewPanel *,
                                                                                  qsizetype index)
{
    const PageData *page = currentPageData();
    // The sheet offers one item, the current page, so zero is the one index with an answer.
    if (!page || index != 0)
        return nullptr;
    // The page's own file lies in the program's private folder, never in
    // the blob cache, so it is shown as it is.
    return std::make_shared<PDFServicesPreviewItem>(page->pageURL(), m_mediaFileName);
}

// --- Accept ------------------------------------------------------------------------------------------

void PDFServicesImportPanelController::accept()
{
    // Staff, location, diagnoses and products belong to history entries; a media item alone needs
    // none of them, so its way skips the sheet.
    if (!m_eventEnabled) {
        reallyAccept();
        return;
    }
    if (!m_metadataPanel)
        m_metadataPanel = create<EventMetadataSelectorPanelController>(this);
    // The order matters: the window has to exist before it is reset, and the reset has to come
    // before the presets below, which it would otherwise wipe out.
    m_metadataPanel->setUp();
    m_metadataPanel->resetPanel();
    // The row the defaults in m_history were loaded for, so that the sheet and its presets speak
    // of the same chart.
    m_metadataPanel->setPersonRowID(m_fetchedRowID);
    m_metadataPanel->setCurrentStaff(m_history->lastPatientEventStaff());
    m_metadataPanel->setCurrentLocation(m_history->lastPatientEventLocation());
    m_metadataPanel->diagnosisChecklistTableViewController()->setSelectedCorvanDiagnosisArray(
        m_history->recentDiagnoses());
    m_metadataPanel->productChecklistTableViewController()->setSelectedCorvanProductArray(
        m_history->recentProducts());
    QPointer<PDFServicesImportPanelController> self(this);
    QPointer<EventMetadataSelectorPanelController> panel = m_metadataPanel.data();
    const std::shared_ptr<MediaPDFDocument> document = m_document;
    m_metadataPanel->runSheetForWindow(window(), [self, panel, document](int code) {
        // The pages of another document must not receive these values, nor may a cancelled sheet
        // go on to the import.
        if (!self || !panel || code == 0 || self->m_document != document)
            return;
        const QList<CorvanDiagnosis> diagnoses = panel->selectedCorvanDiagnosisArray();
        const QList<CorvanProduct> products = panel->selectedCorvanProductArray();
        // One answer serves the whole document: the values replace what each page had, and pages
        // cannot differ in them.
        for (const std::unique_ptr<PageData> &page : self->m_pages) {
            page->setStaff(panel->currentStaff());
            page->setLocation(panel->currentLocation());
            page->setCorvanProducts(products);
            page->setCorvanDiagnoses(diagnoses);
        }
        // After the metadata sheet has gone: the next question is a sheet
        // of this window too.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self)
                    self->reallyAccept();
            },
            Qt::QueuedConnection);
    });
}

void PDFServicesImportPanelController::reallyAccept()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    MediaPreferences &preferences = MediaPreferences::shared();
    // Asked before anything is filed, so that cancelling leaves the chart untouched. Either gap is
    // enough to ask, staff or location.
    if (m_eventEnabled && (noPagesHaveStaff() || noPagesHaveLocation())
        && !preferences.missingDataForHistoryEntryAlertSuppressPreference()) {
        AlertPresenter::Alert alert;
        alert.messageText = strings->missingDataForHistoryEntryTitle();
        alert.informativeText = strings->missingDataForHistoryEntryAlert();
        alert.buttonTitles = QStringList {strings->continueString(), strings->cancel()};
        const AlertPresenter::Answer answer =
            AlertPresenter::shared().runModalWithCheckBox(alert, strings->doNotShowThisMessageAgainAlert());
        // The check box counts even when the user cancels: the next time the import goes on
        // without this question.
        if (answer.suppressionButtonChecked)
            preferences.setMissingDataForHistoryEntryAlertSuppressPreference(true);
        // The answers count from the first title, so one past it is the second, cancel.
        if (answer.response == AlertPresenter::FirstButtonReturn + 1)
            return;
    }
    // Looked up after the alert and not before, since document and chart may have changed while it
    // was open.
    if (!m_document)
        return;
    const std::optional<CorvanPerson> chart = fetchedPerson();
    if (!chart || !chart->rowID) {
        qWarning() << "No Fetched Person";
        runPDFServicesAlert(strings->executionErrorTitle(), strings->commandCouldNotBeCompleted());
        return;
    }
    // The whole file goes first because it is the step that can still stop everything; were the
    // pages sent before it, an unreadable file would leave half of the request done.
    if (m_mediaEnabled) {
        QFile file(m_fileURL.toLocalFile());
        QByteArray data;
        // The stored item gets the bytes of the file itself. A file that cannot be opened and one
        // that is empty both leave data empty and end in the same alert.
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        if (data.isEmpty()) {
            // The file went away under the sheet: nothing is filed, and the
            // sheet stays so that the user sees what did not happen.
            runPDFServicesAlert(strings->executionErrorTitle(), strings->commandCouldNotBeCompleted());
            return;
        }
        KRMetablobManager::sharedInstance().importPatientMediaFileData(
            data, mediaItemFileName(m_mediaFileName, QFileInfo(m_fileURL.toLocalFile()).fileName()),
            timestampOf(m_mediaFileDate), *chart,
            m_mediaOutline ? m_mediaOutline->selectedCorvanGroupings() : QList<CorvanGrouping>(), false, {});
    }
    if (m_eventEnabled)
        importPages(*chart);
    // The page imports may still be running here. Their completion holds its own counts and
    // nothing of this controller, so closing does not disturb them.
    closeWithCode(1);
    // The chart is a local copy, so it is still valid whatever closing has reset.
    PersonSearchHost::shared().updateMainViewPersonSelectionTo(chart);
}

void PDFServicesImportPanelController::importPages(const CorvanPerson &chart)
{
    // The completions may come from other threads, hence the atomic counters; total is written
    // once, before the first import starts, and only read after that.
    struct Counts
    {
        int total = 0;
        std::atomic<int> done {0};
        std::atomic<int> succeeded {0};
    };
    // Shared by the completions of all pages, and alive until the last of them has been released.
    auto counts = std::make_shared<Counts>();
    counts->total = int(m_pages.size());
    QList<CorvanEventGrouping> groupings;
    if (m_eventOutline)
        for (const std::optional<CorvanEventGrouping> &grouping :
             m_eventOutline->selectedCorvanEventGroupings())
            if (grouping)
                groupings.append(*grouping);
    const MediaImportCompletion completion = [counts](const MediaImportResult &result) {
        // Successes are counted before done, so that whoever brings done to the total sees them
        // all. With five pages of which three land, the fifth completion finds done at 5 and
        // succeeded at 3, and the alert speaks of 3 of 5.
        if (result.success)
            ++counts->succeeded;
        // The increment gives each completion a different number, so exactly one of them equals
        // the total and goes on to report.
        if (++counts->done != counts->total)
            return;
        const int succeeded = counts->succeeded;
        if (succeeded == counts->total)
            return;
        // Said once, after the last page, on the main thread; the pages that
        // landed stay.
        const int total = counts->total;
        // Posted to the application object and not to this controller, which may be gone by then;
        // the alert needs the main thread in any case.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [succeeded, total] {
                LocalizedStrings *strings = LocalizedStrings::sharedInstance();
                // When no page landed the text is a plain failure; otherwise it gives both
                // numbers.
                runPDFServicesAlert(strings->failedToLoadFilesTitle(),
                                    succeeded == 0 ? strings->failedToLoadFilesAlert()
                                                   : PlaceholderFormatter::format(
                                                       strings->uploadsTotalFormatAlert(),
                                                       {QString::number(succeeded), QString::number(total)}));
            },
            Qt::QueuedConnection);
    };
    const std::optional<Timestamp> documentDate = timestampOf(m_mediaFileDate);
    for (const std::unique_ptr<PageData> &page : m_pages) {
        // The page's own date wins, and the document's date stands in for an invalid one. If that
        // is invalid too, the page goes without a date.
        const std::optional<Timestamp> date =
            page->date().isValid() ? timestampOf(page->date()) : documentDate;
        const PatientEventImportTarget target {chart,
                                               groupings,
                                               page->corvanDiagnoses().value_or(QList<CorvanDiagnosis>()),
                                               page->corvanProducts().value_or(QList<CorvanProduct>()),
                                               page->staff(),
                                               page->location()};
        // Each page is an import of its own, so one that fails does not hold back the others. A
        // document without pages starts none, and then nothing is reported.
        KRMetablobManager::sharedInstance().importPatientEventPDFPage(
            page->page(), target, date, page->transcription(), std::nullopt, completion);
    }
}

// --- Life cycle ------------------------------------------------------------------------------------

void PDFServicesImportPanelController::refreshInterface()
{
    // New queries on the new data layer.
    m_fetchedRowID.reset();
    // With the remembered row cleared, the same chart counts as new: 7 no longer equals the stored
    // value, so fetchedPersonFromHeader does not take its short way out and the outlines and
    // defaults load again. The open document and its page records stay.
    setCurrentPerson(m_currentPerson);
}

void PDFServicesImportPanelController::resetPanel()
{
    m_currentPerson.reset();
    if (m_header)
        m_header->setCurrentContact(nullptr);
    // Called directly and not through setCurrentPerson, since the person and the header have just
    // been cleared; it passes the empty chart on to the outlines and the defaults.
    fetchedPersonFromHeader();
    // Cleared before the document, because setCurrentDocument takes the name from it and would
    // otherwise propose the old file's name again.
    m_fileURL = QUrl();
    setCurrentDocument(nullptr);
    m_mediaEnabled = false;
    m_eventEnabled = false;
    // The refresh inside setCurrentDocument still saw the old options, so the check boxes and what
    // depends on them need another one, and so does the accept state.
    updateControls();
    emit canAcceptChanged();
}
