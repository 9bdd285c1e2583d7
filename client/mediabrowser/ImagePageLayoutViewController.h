#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <QPointer>

#include <optional>

class QAction;
class QLabel;
class QToolButton;
class ScalingScrollView;
class StaticImageLayoutMultiplePageView;

// The media tab's page layout: a zoomable, centred stack of printable pages
// on which pictures are laid out in tiles (dragged from the media browser,
// the file manager or another tile). Pages and tiles per page are added and
// removed, the pages printed, set up, or saved as one PDF into the current
// patient's chart through the print-to-chart sheet. A change of patient
// empties the layout, unless "Keep Images Fixed" is on.
class ImagePageLayoutViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(double zoomValue READ zoomValue WRITE setZoomValue NOTIFY zoomValueChanged)

public:
    explicit ImagePageLayoutViewController(QObject *parent = nullptr);
    ~ImagePageLayoutViewController() override;

    static QString viewNibIdentifier() { return QStringLiteral("ImagePageLayoutViewController"); }

    ScalingScrollView *scrollView() const { return m_scrollView; }
    StaticImageLayoutMultiplePageView *pagesView() const;
    // A fresh stack of one page of 6 tiles in the scroll view.
    void showStaticPageLayoutStyle();

    double zoomValue() const;
    void setZoomValue(double value);

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    // The patient whose chart a saved layout goes to; a change empties the
    // layout while flushing is allowed.
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    bool allowsDataFlushing() const { return m_allowsDataFlushing; }
    void setAllowsDataFlushing(bool allows);

    bool canAdjustCellNumber() const { return m_canAdjustCellNumber; }
    bool canRemoveCell() const;

    // --- Actions ----------------------------------------------------------
    void addPage();
    void removePage();
    void addCell();
    void removeCell();
    // Empties the layout whatever allowsDataFlushing says.
    void flushPages();
    void runPageLayout();
    void print();
    // The layout as "New File.pdf" (in the current language) in the private
    // temporary folder, then the print-to-chart sheet for it and the current
    // patient; false, with nothing shown, without a patient or when the
    // file cannot be written.
    bool saveLayoutAsPDFToPatientChart();

    void setCurrentLanguageCode(const QString &languageCode) override;

    // --- Controls, for the tests ------------------------------------------
    QToolButton *addPageButton() const { return m_addPageButton; }
    QToolButton *removePageButton() const { return m_removePageButton; }
    QToolButton *addCellButton() const { return m_addCellButton; }
    QToolButton *removeCellButton() const { return m_removeCellButton; }
    QLabel *cellCountLabel() const { return m_cellCountLabel; }
    QAction *keepImagesFixedAction() const { return m_keepImagesFixed; }
    QToolButton *saveToChartButton() const { return m_saveButton; }

signals:
    void zoomValueChanged(double zoomValue);
    void currentPersonChanged();
    // The path of a layout saved for the chart, handed to the sheet.
    void layoutSavedForChart(const QString &path);

protected:
    void loadView() override;

private:
    void updateCellNumberButtons();
    void retitle();

    std::optional<CorvanPerson> m_currentPerson;
    bool m_allowsDataFlushing = true;
    bool m_canAdjustCellNumber = false;
    double m_zoomValue = 1.0;
    ScalingScrollView *m_scrollView = nullptr;
    QPointer<StaticImageLayoutMultiplePageView> m_pagesView;
    QToolButton *m_addPageButton = nullptr;
    QToolButton *m_removePageButton = nullptr;
    QToolButton *m_addCellButton = nullptr;
    QLabel *m_cellCountLabel = nullptr;
    QToolButton *m_removeCellButton = nullptr;
    QToolButton *m_zoomInButton = nullptr;
    QToolButton *m_zoomOutButton = nullptr;
    QToolButton *m_keepButton = nullptr;
    QAction *m_keepImagesFixed = nullptr;
    QToolButton *m_resetButton = nullptr;
    QToolButton *m_pageSetupButton = nullptr;
    QToolButton *m_printButton = nullptr;
    QToolButton *m_saveButton = nullptr;
};
