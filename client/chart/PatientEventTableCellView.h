#pragma once

#include "chart/PatientEventTableCellDelegate.h"
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QWidget>

#include <memory>

class LayeredImageView;
class PatientEventTableViewController;
class PatientEventTableViewController_DataObject;
class QLabel;
class QPushButton;

// One history event drawn as a sheet of paper: a stack of bands (header;
// diagnoses and goods and services; the kind of note; the transcription)
// above the page itself, on a page with a thin outline and, on screen, a
// curled shadow under its lower edge and a glow when the row is selected.
//
// The cell computes its own height for a width from the row's texts and the
// page size stored with the row, without laying out its children, so that
// one cell that is never shown measures every row of the list. The list's
// table draws its rows with one such cell (PatientEventTableCellDelegate).
class PatientEventTableCellView : public QWidget
{
    Q_OBJECT

public:
    // The margins of the page and the room between bands (points).
    static constexpr int PageMargin = 16;
    static constexpr int BandSpacing = 6;
    static constexpr int BottomSpacing = 16;
    static constexpr double DefaultBestHeight = 400;

    // The controls of the bands, by what they do.
    enum class Control {
        None,
        Date,
        Staff,
        Location,
        Diagnosis,
        Product,
        Transcription,
    };

    explicit PatientEventTableCellView(QWidget *parent = nullptr);
    ~PatientEventTableCellView() override;

    const std::shared_ptr<PatientEventTableViewController_DataObject> &dataObject() const
    {
        return m_dataObject;
    }
    // Shows the row (null: nothing) and lays the cell out again.
    void setObjectValue(const std::shared_ptr<PatientEventTableViewController_DataObject> &row);

    bool hideHeaderInfo() const { return m_hideHeaderInfo; }
    void setHideHeaderInfo(bool hide);
    // The page height the list imposes, 0 for none; the list lays out again.
    double fixedPDFHeight() const { return m_fixedPDFHeight; }
    void setFixedPDFHeight(double height) { m_fixedPDFHeight = height; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    bool isDeallocating() const { return m_isDeallocating; }

    double bestHeight() const { return m_bestHeight; }
    // The height the cell needs for the row at that width: the stacked
    // bands and the page, plus the page's margins.
    double estimatedViewHeightForDataObject(const PatientEventTableViewController_DataObject *row,
                                            double cellWidth) const;
    // Measures the cell for its row at its own width and redraws.
    void tile();

    // Where the cell's parts lie for its row at its current width.
    struct Layout
    {
        QRect header;
        QRect diagnosisProduct; // empty when hidden
        QRect noteType; // empty when hidden
        QRect transcription; // empty when hidden
        QRect page; // empty when no page is shown
        double height = 0;
    };
    Layout layoutForDataObject(const PatientEventTableViewController_DataObject *row, double cellWidth) const;
    const Layout &currentLayout() const { return m_layout; }
    // The control at a point of the cell (its own coordinates), and where it
    // lies.
    Control controlAt(const QPoint &point) const;
    QRect rectOfControl(Control control) const;

    // Whether the cell draws for the screen (shadow and glow) or for print.
    void setDrawsForScreen(bool screen) { m_drawsForScreen = screen; }
    // A picture of the cell.
    QImage cellViewImage();
    // The page: the row's note file on a sheet, turned as the row says.
    LayeredImageView *pageView() const { return m_pageView; }
    // Shows the row's page as it is now (its file downloaded since, or
    // turned): the same row set again lays nothing out anew.
    void updatePageView();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct ControlRect
    {
        Control control;
        QRect rect;
        QString title;
    };
    QList<ControlRect> controlRects(const PatientEventTableViewController_DataObject *row,
                                    const QRect &header) const;
    int textHeight(const QString &text, const QFont &font, int width) const;

    std::shared_ptr<PatientEventTableViewController_DataObject> m_dataObject;
    Layout m_layout;
    bool m_hideHeaderInfo = false;
    bool m_isSelected = false;
    bool m_isDeallocating = false;
    bool m_drawsForScreen = true;
    double m_fixedPDFHeight = 0;
    double m_bestHeight = DefaultBestHeight;
    LayeredImageView *m_pageView = nullptr;
};
