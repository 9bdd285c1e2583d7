#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanPerson.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "ui/KRViewController.h"
#include "uilists/Predicate.h"

#include <QPointer>

#include <optional>

class CorvanQueries;
class ImagePageLayoutViewController;
class MediaGroupOutlineViewController;
class MetablobBrowserViewController;
class MetablobDatePickerViewController;
class MetablobTrashViewController;
class QSplitter;
class QStackedWidget;
class QToolButton;

// The media tab of a chart: the stored documents of the current patient
// (mode 0) or of the office's own chart (mode 1, the person with row ID 1)
// as thumbnails in the media browser, filtered by what is chosen in the
// source list beside it, and the chart's trash in the browser's place while
// the source list's trash is chosen. Browser and trash are fed from one live query of
// the chart's media entries: the browser gets the entries the filter lets
// through (never a trashed one while the trash is not shown), the trash every
// trashed entry. An entry whose trash flag is empty counts as not trashed,
// so that no entry falls out of both.
//
// A tab that has not been on screen for the current person hands the browser
// nothing, so a chart change while it is hidden loads no thumbnails.
class PatientMediaViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool showTrash READ showTrash WRITE setShowTrash NOTIFY showTrashChanged)
    Q_PROPERTY(quint64 numberOfTrashResults READ numberOfTrashResults NOTIFY resultsChanged)
    Q_PROPERTY(bool calendarOpened READ calendarOpened WRITE setCalendarOpened NOTIFY calendarOpenedChanged)
    Q_PROPERTY(quint64 mediaSubviewMode READ mediaSubviewMode WRITE setMediaSubviewMode NOTIFY
                   mediaSubviewModeChanged)

public:
    using Row = CorvanPatientMediaBrowserViewDataResult;

    explicit PatientMediaViewController(QObject *parent = nullptr);
    ~PatientMediaViewController() override;

    static QString viewNibIdentifier() { return QStringLiteral("PatientMediaViewController"); }

    void refreshInterface() override;
    void resetPanel() override;

    // 0 follows the current patient, 1 shows the office chart, any other
    // value no chart.
    quint64 mediaViewMode() const { return m_mediaViewMode; }
    void setMediaViewMode(quint64 mode);
    bool isInOfficeMode() const { return m_mediaViewMode == 1; }

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    // Leaves the trash and replaces the live query.
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    bool canImportFilesFromFileSystem() const { return m_currentPerson.has_value(); }
    // Files dropped on the browser: into the chart, in no grouping; true at
    // once, each failed file said when it fails. False without a chart.
    bool importFilesAtPaths(const QStringList &paths, bool deleteSourceFilesAfterCompletion);
    // Files the user chooses in the file chooser, into the chart in no
    // grouping; each failed file said. False without a chart.
    bool importFilesFromFileSystem();

    bool showTrash() const { return m_showTrash; }
    void setShowTrash(bool show);

    // The filter of the browser's rows (the source list's selection); a
    // null predicate lets every row through.
    const Predicate &viewPredicate() const { return m_viewPredicate; }
    void setViewPredicate(const Predicate &predicate);

    // What the browser shows: none for a tab never on screen for this
    // person; else the rows the filter and the trash state let through.
    QDResultList filteredResults();
    // Every trashed row, in result order, and how many.
    QDResultList trashResults() const;
    quint64 numberOfTrashResults() const { return quint64(trashResults().size()); }
    // Whether a row is in the trash: its flag set; an empty flag is not.
    static bool isTrashed(const Row &row);

    const QDTypedQuery<Row> &viewQuery() const { return m_viewQuery; }
    MetablobBrowserViewController *browserViewController() const;
    MetablobTrashViewController *trashViewController() const;
    MediaGroupOutlineViewController *outlineViewController() const;
    QSplitter *verticalSplitView() const { return m_verticalSplitView; }

    // The calendar below the source list that re-dates what is dropped on
    // it; closed at first, its pane as high as the calendar when open, the
    // left column never narrower than it.
    MetablobDatePickerViewController *metablobDatePickerViewController() const;
    QSplitter *horizontalSplitView() const { return m_horizontalSplitView; }
    QToolButton *calendarButton() const { return m_calendarButton; }
    // The image editor on the browser's selected pictures, in the browser's
    // popover centred on the sender.
    void showImageEditorPopover(QWidget *sender);
    QToolButton *imageEditorButton() const { return m_imageEditorButton; }
    void setCurrentLanguageCode(const QString &languageCode) override;
    // The page layout at the right of the browser, narrowed to a strip
    // (mode 1), or the browser (or trash) across the whole area (any other
    // mode). Each layout keeps its own zoom of browser and trash. Selecting
    // or leaving the trash returns to the whole area.
    quint64 mediaSubviewMode() const { return m_mediaSubviewMode; }
    void setMediaSubviewMode(quint64 mode);
    void showBrowserFullMode() { setMediaSubviewMode(0); }
    void showStaticLayoutMode() { setMediaSubviewMode(1); }
    // The page layout; made with the tab, so that it follows the patient
    // before the tab is first shown.
    ImagePageLayoutViewController *staticPageLayoutController() const;
    QToolButton *pageLayoutButton() const { return m_pageLayoutButton; }
    // Every picture the browser holds, side by side on the whole screen,
    // opened over the browser's area; a beep when it holds none.
    void enterFullScreenMode();
    QToolButton *fullScreenButton() const { return m_fullScreenButton; }
    bool calendarOpened() const { return m_calendarOpened; }
    void setCalendarOpened(bool opened);
    void toggleCalendarView() { setCalendarOpened(!m_calendarOpened); }
    // The print command (Ctrl+P on the tab): prints the page layout while
    // it is shown beside the browser strip; nothing otherwise.
    bool print();

signals:
    void showTrashChanged();
    void resultsChanged();
    void currentPersonChanged();
    void calendarOpenedChanged();
    void mediaSubviewModeChanged();

protected:
    void loadView() override;

private:
    void retitleImageEditorButton();
    void updateQuery();
    void feedViews();
    void placeBrowserOrTrash();
    void placeLayout();

    quint64 m_mediaViewMode = 0;
    std::optional<CorvanPerson> m_currentPerson;
    QDTypedQuery<Row> m_viewQuery;
    // The data layer and the chart m_viewQuery reads.
    QPointer<CorvanQueries> m_viewQueryLayer;
    std::optional<qint32> m_viewQueryPersonID;
    Predicate m_viewPredicate;
    bool m_showTrash = false;
    bool m_didAlreadyDisplayForCurrentPerson = false;
    double m_browserZoomValue = double(0.4f);
    QPointer<MetablobBrowserViewController> m_browser;
    QPointer<MetablobTrashViewController> m_trash;
    QPointer<MediaGroupOutlineViewController> m_outline;
    QPointer<MetablobDatePickerViewController> m_datePicker;
    QSplitter *m_verticalSplitView = nullptr;
    QSplitter *m_horizontalSplitView = nullptr;
    QToolButton *m_calendarButton = nullptr;
    QToolButton *m_imageEditorButton = nullptr;
    bool m_calendarOpened = false;
    QStackedWidget *m_browserViewSpace = nullptr;
    QWidget *m_pageLayoutViewSpace = nullptr;
    QToolButton *m_pageLayoutButton = nullptr;
    QToolButton *m_fullScreenButton = nullptr;
    QPointer<ImagePageLayoutViewController> m_pageLayout;
    quint64 m_mediaSubviewMode = 0;
    bool m_placedLayoutOnce = false;
    // The zooms of browser and trash across the whole area and in the strip.
    double m_mediaFullWidthZoomValue = double(0.4f);
    double m_trashFullWidthZoomValue = double(0.4f);
    double m_mediaLeftWidthZoomValue = double(0.4f);
    double m_trashLeftWidthZoomValue = double(0.4f);
};
