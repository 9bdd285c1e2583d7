#pragma once

#include "chart/PatientEventTableViewController_DataObject.h"
#include "records/CorvanBlob.h"
#include "records/CorvanDictation.h"
#include "records/CorvanPerson.h"
#include "support/Timestamp.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>

#include <optional>

class ContactPickerPopoverController;
class DatePopoverController;
class KRSortTypeAndOrderPopUpButton;
class PatientEventHistoryDocuments;
class PatientEventTableCellView;
class PatientEventTableCellDelegate;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

using PatientEventRow = PatientEventTableViewController_DataObject;
using PatientEventRowPtr = std::shared_ptr<PatientEventRow>;
using PatientEventRowList = QList<PatientEventRowPtr>;

// The patient history, the paper chart of one patient: a one-column list in
// which every row is one history event drawn as a page by the event cell
// (a PDF page, a recording or a typed note with its date, staff member,
// location, diagnoses, goods and services and transcription).
//
// It follows one live query per patient (patientEventTableViewDataWithPersonID)
// and orders the events by day, then by their place within the day (always
// ascending), then by row ID. Every row is measured once by one off-screen
// cell and again only when the width, the display switches or its page size
// change; the table reads the cached heights.
//
// The per-row actions write single rows directly (guarded updates) or
// through the media store; rotations and replacements of diagnoses or goods
// and services run in one transaction each. Main thread.
class PatientEventTableViewController
    : public KRTableViewControllerOf<PatientEventTableViewController_DataObject>,
      public PatientEventTableViewController_DataObjectDelegate
{
    Q_OBJECT
    Q_PROPERTY(
        bool hidePageHeaders READ hidePageHeaders WRITE setHidePageHeaders NOTIFY hidePageHeadersChanged)
    Q_PROPERTY(bool fixedPDFHeight READ fixedPDFHeight WRITE setFixedPDFHeight NOTIFY fixedPDFHeightChanged)
    Q_PROPERTY(bool isCreatingPDFDocument READ isCreatingPDFDocument NOTIFY isCreatingPDFDocumentChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    Q_PROPERTY(quint64 numberOfTrashResults READ numberOfTrashResults NOTIFY trashResultsChanged)

public:
    explicit PatientEventTableViewController(QObject *parent = nullptr);
    ~PatientEventTableViewController() override;

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;

    // --- Person and query ---------------------------------------------------

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    // Shows the person's history: a new live query for another person, the
    // running one for the same person; none (or a person without row ID)
    // empties the list. Synchronously, the rows exist when the call returns.
    void setCurrentPerson(const std::optional<CorvanPerson> &person, bool synchronously);
    void setCurrentPerson(const std::optional<CorvanPerson> &person) { setCurrentPerson(person, false); }

    // --- Display switches -----------------------------------------------------

    bool hidePageHeaders() const { return m_hidePageHeaders; }
    void setHidePageHeaders(bool hide);
    void toggleHidePageHeader() { setHidePageHeaders(!m_hidePageHeaders); }
    bool fixedPDFHeight() const { return m_fixedPDFHeight; }
    void setFixedPDFHeight(bool fixed);
    void toggleFixedPDFHeight() { setFixedPDFHeight(!m_fixedPDFHeight); }
    // The office-wide preference as it arrives (also from another workstation).
    void setHidePatientHistoryHeadersPreference(bool hide);
    // The user's sort direction as it arrives: turns the sort button.
    void setPatientEventTableSortDirectionAscendingPreference(bool ascending);
    QImage hidePageHeaderButtonImage() const;
    QImage fixedPDFHeightButtonImage() const;
    KRSortTypeAndOrderPopUpButton *sortButton() const;

    // --- Order and search -----------------------------------------------------

    // Ignores the descriptors given: day in the button's direction, index
    // ascending, row ID in the button's direction.
    void setSortDescriptors(const QList<KRSortDescriptor> &ignored);
    QList<Predicate> predicateTemplates() const override;

    // --- Rows -----------------------------------------------------------------

    PatientEventRowList arrangedRows() const;
    PatientEventRowList selectedRows() const;
    QList<CorvanPatientEvent> selectedPatientEvents() const;
    PatientEventRowList selectedPDFTypePatientEvents() const;
    // Every result of the query (shown or not) whose event is in the trash.
    QDResultList trashResults() const;
    quint64 numberOfTrashResults() const;
    bool isDownloading() const;
    const PatientEventRowList &downloadingDataObjects() const { return m_downloadingDataObjects; }
    bool isCreatingPDFDocument() const { return m_isCreatingPDFDocument; }
    void setIsCreatingPDFDocument(bool creating);

    // --- Row heights ----------------------------------------------------------

    // Whether rows are measured (on by default). A list that is never shown,
    // which only feeds printouts and exports, turns it off: measuring lays
    // out each row's text, which for a long history would hold the main
    // thread for a noticeable time and serve nobody. Rows then keep the
    // table's default height.
    bool measuresRows() const { return m_measuresRows; }
    void setMeasuresRows(bool measures) { m_measuresRows = measures; }
    // The table's height of a row: the row's measured height rounded down,
    // the table's default height while none is known.
    int heightOfRow(int row) const;
    // Measures the rows; the table rows whose height changed. Rows measured
    // for their current result at the current width and switches are not
    // measured again unless forced.
    QList<int> synchronizeBestHeightForDataObjects(const PatientEventRowList &rows, bool force = false);
    void updateAllVisibleItemRowHeights();
    void updateViewWithDataObject(PatientEventRow *row);
    QList<int> updateVisibleCellRowViewHeightsWithAnimation(bool animate);
    void tableViewLiveResizeDidEnd();
    PatientEventTableCellView *rowHeightCalculatingCell() const;
    // The cell that draws the rows of the table.
    PatientEventTableCellView *drawingCell() const;
    // Prepares a cell for this list's switches (header, fixed page height).
    void prepareCell(PatientEventTableCellView *cell) const;

    // --- Row delegate -----------------------------------------------------------

    void dataObjectNoteSizeDidUpdate(PatientEventTableViewController_DataObject *dataObject) override;
    void dataObjectDownloadingStateDidChange(PatientEventTableViewController_DataObject *dataObject) override;
    void updateActivityIndicator();

    // --- Actions on events --------------------------------------------------------
    //
    // The per-row actions take the row and where to show their picker (a
    // rectangle of a view); the cell's controls call them for their row.

    void createNewHistoryEntry();
    void importHistoryFiles();
    // The commands on the list's events, for the list's and the page
    // strip's context menus: a new entry and an import first, then the
    // commands on the selected pages.
    void addEventActions(QMenu *menu);
    // The bar's buttons of a new entry and an import (on while a chart with a
    // row ID is shown), and the line in the empty list saying why it is
    // empty: no patient, or a patient without entries.
    QToolButton *newEntryButton() const;
    QToolButton *importButton() const;
    // The bar's switches (page headers, fixed page height), its page steps
    // and the sign that files are downloading or a document is being made.
    QToolButton *pageHeadersButton() const;
    QToolButton *fixedHeightButton() const;
    QToolButton *previousPageButton() const;
    QToolButton *nextPageButton() const;
    QProgressBar *activityIndicator() const;
    // The bar's and the empty list's texts follow the language.
    void setCurrentLanguageCode(const QString &languageCode) override;
    void deleteSelectedEventPages();
    void copySelectedEventsToDifferentChart();
    void moveSelectedEventsToDifferentChart();
    void showDatePickerPopover(const PatientEventRowPtr &row, QWidget *view, const QRect &rect);
    void showStaffPickerPopover(const PatientEventRowPtr &row, QWidget *view, const QRect &rect);
    void showLocationPickerPopover(const PatientEventRowPtr &row, QWidget *view, const QRect &rect);
    void showDiagnosisPickerPopover(const PatientEventRowPtr &row, QWidget *view, const QRect &rect);
    void showProductPickerPopover(const PatientEventRowPtr &row, QWidget *view, const QRect &rect);
    void transcriptionButtonPressed(const PatientEventRowPtr &row);

    // The writes behind the pickers; false (with the alert where the list
    // shows one) when nothing could be written. Choosing the current value
    // writes nothing and answers true.
    bool changeEventDate(const PatientEventRowPtr &row, const std::optional<Timestamp> &date);
    bool changeStaff(const PatientEventRowPtr &row, const std::optional<qint64> &staffID);
    bool changeLocation(const PatientEventRowPtr &row, const std::optional<qint64> &locationID);
    // Replaces every link of the note's media item, in one transaction.
    bool replaceDiagnoses(const PatientEventRowPtr &row, const QList<qint64> &diagnosisIDs);
    bool replaceProducts(const PatientEventRowPtr &row, const QList<qint64> &productIDs);
    // Writes the transcription accepted in the sheet (none clears it);
    // accepting the shown text of an event entered without notes unchanged
    // writes nothing.
    bool acceptTranscription(const PatientEventRowPtr &row, const std::optional<QString> &text);
    // The row's dictation: the existing one (nothing written), else a new one
    // pending transcription for the note; none without a note or when the
    // insert failed.
    std::optional<CorvanDictation> sendToDictationPool(const PatientEventRowPtr &row);

    // Page rotation by quarter turns, kept in the blob rows in one
    // transaction; true also when none of the rows is a PDF page.
    bool rotatePageOfDataObject(const PatientEventRowPtr &row, unsigned quarterTurns);
    bool rotatePagesOfDataObjects(const PatientEventRowList &rows, unsigned quarterTurns);
    void rotateSelectedPagesBy90Degrees() { rotatePagesOfDataObjects(selectedRows(), 1); }
    void rotateSelectedPagesBy180Degrees() { rotatePagesOfDataObjects(selectedRows(), 2); }
    void rotateSelectedPagesBy270Degrees() { rotatePagesOfDataObjects(selectedRows(), 3); }
    // The stored rotation after k more quarter turns, within -359..359.
    static int rotatedAngle(int current, unsigned quarterTurns);

    // Rows can be dragged (and rotated): a person is shown, there are rows
    // and none of them is still downloading its note.
    bool canDragDataObjects(const PatientEventRowList &rows) const;

    // One row down or up from the most visible row.
    void goToNextPage();
    void goToPreviousPage();

    // --- History documents ------------------------------------------------------
    //
    // Export as one PDF, export as original files and printing: these
    // actions announce the rows (signals below), and the list's history
    // documents make them.

    PatientEventHistoryDocuments *historyDocuments() const { return m_historyDocuments; }

    void exportAllEventPages() { emit exportPagesRequested(arrangedRows()); }
    void exportSelectedEventPages() { emit exportPagesRequested(selectedRows()); }
    void exportAllEventPagesAsOriginalFiles() { emit exportOriginalFilesRequested(arrangedRows()); }
    void exportSelectedEventPagesAsOriginalFiles() { emit exportOriginalFilesRequested(selectedRows()); }
    void printAllEventPages() { emit printPagesRequested(arrangedRows()); }
    void printSelectedEventPages() { emit printPagesRequested(selectedRows()); }

    // The images of the switches' buttons.
    static QImage pageHeaderImage(bool active, const QColor &ink);
    static QImage pdfHeightImage(bool expand, const QColor &ink);
    // The switches' pictures in the ink of the present palette.
    void updateSwitchButtons();
    void updateActivityControl();

signals:
    void currentPersonChanged();
    void hidePageHeadersChanged(bool hide);
    void fixedPDFHeightChanged(bool fixed);
    void isCreatingPDFDocumentChanged(bool creating);
    void isDownloadingChanged();
    void trashResultsChanged();
    // Hooks of the history document assembly.
    void exportPagesRequested(const PatientEventRowList &rows);
    void exportOriginalFilesRequested(const PatientEventRowList &rows);
    void printPagesRequested(const PatientEventRowList &rows);

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The page and background colours, from the application's palette.
    void applyPagePalettes();
    // Copies or moves the selected events to the chart the user chooses.
    void transferSelectedEventsToDifferentChart(bool move);
    void rowsDidArrange();
    void updateEntryControls();
    void setDownloadingDataObjects(const PatientEventRowList &rows);
    double measuredHeight(PatientEventRow &row);
    QWidget *alertWindow() const;
    void showExecutionError();
    void didWriteRow(const PatientEventRowPtr &row);
    void setStoredEvent(const PatientEventRowPtr &row, const CorvanPatientEvent &stored);
    // The guarded write of one column of the row's event (staff, location).
    bool changeEventColumn(const PatientEventRowPtr &row, std::optional<qint32> CorvanPatientEvent::*column,
                           const std::optional<qint64> &value);
    // One row further (+1) or back (-1) from the most visible row.
    void goToPage(int step);
    bool replaceLinks(const PatientEventRowPtr &row, const QList<qint64> &ids, bool diagnoses);
    void showLinkPicker(const PatientEventRowPtr &row, QWidget *view, const QRect &rect, bool diagnoses);

    std::optional<CorvanPerson> m_currentPerson;
    bool m_hidePageHeaders = false;
    bool m_fixedPDFHeight = false;
    bool m_measuresRows = true;
    bool m_isCreatingPDFDocument = false;
    bool m_hidePatientHistoryHeadersPreference = false;
    bool m_sortAscendingPreference = true;
    PatientEventRowList m_downloadingDataObjects;
    QSet<const KRDataObject *> m_shownRows;
    QPointer<KRSortTypeAndOrderPopUpButton> m_sortButton;
    QPointer<QToolButton> m_newEntryButton;
    QPointer<QToolButton> m_importButton;
    QPointer<QToolButton> m_pageHeadersButton;
    QPointer<QToolButton> m_fixedHeightButton;
    QPointer<QToolButton> m_previousPageButton;
    QPointer<QToolButton> m_nextPageButton;
    QPointer<QProgressBar> m_activityIndicator;
    QPointer<PatientEventTableCellView> m_rowHeightCalculatingCell;
    PatientEventTableCellDelegate *m_cellDelegate = nullptr;
    PatientEventHistoryDocuments *m_historyDocuments = nullptr;
    QPointer<DatePopoverController> m_datePopoverController;
    QPointer<ContactPickerPopoverController> m_contactPickerPopoverController;
    bool m_settingSortDescriptors = false;
    // The layout rows were measured for: width, header switch, fixed page
    // height; a new one makes every row's height stale.
    quint64 m_layoutGeneration = 1;
    struct LayoutKey
    {
        double width = -1;
        bool hideHeaders = false;
        double fixedHeight = 0;
        bool operator==(const LayoutKey &) const = default;
    };
    LayoutKey m_layoutKey;
    quint64 currentLayoutGeneration();
};
