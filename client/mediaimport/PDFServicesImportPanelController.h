#pragma once

#include "chart/EventGroupOutlineViewController.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "chart/PageData.h"
#include "contacts/PersonSmallContactViewController.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"
#include "uipreview/PreviewPanel.h"
#include "uipreview/PreviewPanelSourceController.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class ChartHistoryDefaults;
class MediaPDFDocument;
class PDFServicesInbox;
class PDFServicesView;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The sheet that files one printed PDF into a chart: as one media item (the
// whole document, under a name and date of the user's) and/or as one history
// event per page (each page with its date and transcription; staff member,
// location, diagnoses and products chosen once for all of them in the
// metadata sheet). One sheet for the program; each showing starts with both
// options off. The media store writes; the page imports run on after the
// sheet has closed, and one alert says how many of them failed, if any did.
class PDFServicesImportPanelController : public KRWindowController, public PreviewPanelSourceController
{
    Q_OBJECT

public:
    static QString windowNibIdentifier() { return QStringLiteral("PDFServicesImportPanelController"); }

    explicit PDFServicesImportPanelController(QObject *parent = nullptr);
    ~PDFServicesImportPanelController() override;

    // Opens the sheet on the window (none: application-modal, not waiting)
    // for the PDF and the chart; false for no file, and for a file whose name
    // does not end in ".pdf" (any case), which the "Incompatible File" alert
    // refuses; false, with a beep, while the sheet is open for another one.
    bool showSheetForWindow(QWidget *window, const QUrl &fileURL, const std::optional<CorvanPerson> &person);
    bool showSheetForWindowWithPath(QWidget *window, const QString &path,
                                    const std::optional<CorvanPerson> &person);

    // --- The print inbox ----------------------------------------------------

    // The program's entry for printouts (PDFServicesInbox), named in the
    // current language: made once per run at the first connection, removed
    // when the program ends. The application delegate tells whether another
    // client of the user runs beside this one, and shows the sheet for each
    // PDF that arrives (printedPDFArrived).
    void createPDFServicesAlias(bool anotherInstanceIsRunning);
    void removePDFServicesAlias(bool anotherInstanceIsRunning);
    // The entry this run made; empty when none.
    QString pdfServicesAliasPath() const;
    PDFServicesInbox *pdfServicesInbox() const { return m_inbox; }

    // --- The chart and the document -----------------------------------------

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    // The chart's record as the contact header fetched it; none until then.
    std::optional<CorvanPerson> fetchedPerson() const;
    const QUrl &fileURL() const { return m_fileURL; }
    // Opens the document (none when the file is no readable PDF) and makes
    // one page record per page, dated mediaFileDate.
    void setFileURL(const QUrl &url);
    const std::shared_ptr<MediaPDFDocument> &currentDocument() const { return m_document; }
    const std::vector<std::unique_ptr<PageData>> &pageDataArray() const { return m_pages; }

    // -1 without a document or page.
    int currentPageIndex() const;
    void setCurrentPageIndex(int index);
    PageData *currentPageData() const;
    // The current page's date; now without a page.
    QDateTime currentPageDate() const;
    void setCurrentPageDate(const QDateTime &date);
    // "2/3"; empty without a page.
    QString pageCounterString() const;
    QString transcriptionButtonTitle() const;

    const QString &mediaFileName() const { return m_mediaFileName; }
    void setMediaFileName(const QString &name);
    const QDateTime &mediaFileDate() const { return m_mediaFileDate; }
    void setMediaFileDate(const QDateTime &date);
    bool mediaEnabled() const { return m_mediaEnabled; }
    void setMediaEnabled(bool enabled);
    bool eventEnabled() const { return m_eventEnabled; }
    void setEventEnabled(bool enabled);

    // A fetched chart, a document, and at least one of the two options.
    bool canAccept() const override;
    bool noPagesHaveStaff() const;
    bool noPagesHaveLocation() const;

    // The name proposed for a file: its name before the first ".", without
    // "Microsoft Word - ".
    static QString proposedMediaFileName(const QString &fileName);
    // The media item's name from the name typed (trimmed; empty: the file's
    // own name): ".pdf" once at the end, a lower-case ".pdf" not doubled.
    static QString mediaItemFileName(const QString &typedName, const QString &fileName);

    // --- Actions ------------------------------------------------------------

    void showPersonPickerPanel();
    void applyDateToAllPages();
    void goToPreviousPage();
    void goToNextPage();
    void showTranscriptionPanel();
    void togglePreviewPanel();
    // The metadata sheet first when the history option is on.
    void accept();
    // The missing-data question, then the imports; the sheet closes with 1
    // once they have started.
    void reallyAccept();

    bool acceptsPreviewPanelControl(PreviewPanel *panel) override;
    qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *panel) override;
    std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *panel, qsizetype index) override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // --- Widgets, for the tests ---------------------------------------------

    PDFServicesView *pdfView() const { return m_pdfView; }
    PersonSmallContactViewController *personSmallContactViewController() const { return m_header; }
    MediaGroupOutlineViewController *mediaOutlineViewController() const { return m_mediaOutline; }
    EventGroupOutlineViewController *eventGroupOutlineViewController() const { return m_eventOutline; }
    EventMetadataSelectorPanelController *metadataPanel() const { return m_metadataPanel; }
    ChartHistoryDefaults *chartHistory() const { return m_history; }
    QToolButton *backwardButton() const { return m_backwardButton; }
    QToolButton *forwardButton() const { return m_forwardButton; }
    QLabel *pageCounterLabel() const { return m_pageCounterLabel; }
    QPushButton *transcriptionButton() const { return m_transcriptionButton; }
    QCheckBox *mediaCheckBox() const { return m_mediaCheckBox; }
    QCheckBox *eventCheckBox() const { return m_eventCheckBox; }
    QLineEdit *mediaFileNameField() const { return m_mediaFileNameField; }

signals:
    void currentPageChanged();
    void printedPDFArrived(const QString &path);
    void fetchedPersonChanged();

protected:
    void loadWindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCurrentDocument(const std::shared_ptr<MediaPDFDocument> &document);
    void fetchedPersonFromHeader();
    void updateControls();
    void importPages(const CorvanPerson &chart);

    std::optional<CorvanPerson> m_currentPerson;
    std::optional<qint32> m_fetchedRowID;
    QUrl m_fileURL;
    std::shared_ptr<MediaPDFDocument> m_document;
    std::vector<std::unique_ptr<PageData>> m_pages;
    QString m_mediaFileName;
    QDateTime m_mediaFileDate;
    bool m_mediaEnabled = false;
    bool m_eventEnabled = false;
    bool m_updating = false;

    ChartHistoryDefaults *m_history = nullptr;
    PDFServicesInbox *m_inbox = nullptr;
    PDFServicesView *m_pdfView = nullptr;
    QPointer<PersonSmallContactViewController> m_header;
    QPointer<MediaGroupOutlineViewController> m_mediaOutline;
    QPointer<EventGroupOutlineViewController> m_eventOutline;
    QPointer<EventMetadataSelectorPanelController> m_metadataPanel;
    QPushButton *m_personButton = nullptr;
    QToolButton *m_backwardButton = nullptr;
    QToolButton *m_forwardButton = nullptr;
    QLabel *m_pageCounterLabel = nullptr;
    QLabel *m_pageDateLabel = nullptr;
    QDateTimeEdit *m_pageDateField = nullptr;
    QPushButton *m_applyDateButton = nullptr;
    QPushButton *m_transcriptionButton = nullptr;
    QPushButton *m_previewButton = nullptr;
    QCheckBox *m_mediaCheckBox = nullptr;
    QLabel *m_mediaFileNameLabel = nullptr;
    QLineEdit *m_mediaFileNameField = nullptr;
    // The name the sheet proposed for the current document.
    QString m_proposedMediaFileName;
    QLabel *m_mediaFileDateLabel = nullptr;
    QDateTimeEdit *m_mediaFileDateField = nullptr;
    QCheckBox *m_eventCheckBox = nullptr;
};
