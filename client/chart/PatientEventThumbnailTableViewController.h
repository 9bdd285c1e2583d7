#pragma once

#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventTableViewController_DataObject.h"
#include "ui/KRViewController.h"

#include <QImage>
#include <QListView>
#include <QPointer>
#include <QStringList>

class QMimeData;

// The narrow strip of page pictures beside a patient's history: the very
// rows the history shows, in its order and under its filter, with the
// selection kept the same both ways and the history's top row marked. In
// it the user reorders the pages of one day by dragging, drags pages out as
// records (and to other programs as one PDF file), drops PDF and recording
// files in to import them, and reaches the
// history's commands, which it hands to the history unchanged.
//
// It shows the history's own table model through the history's own
// selection model, so that the two lists cannot disagree about rows, order,
// filter or selection.
class PatientEventThumbnailTableViewController : public KRViewController
{
    Q_OBJECT

public:
    static QString windowNibIdentifier()
    {
        return QStringLiteral("PatientEventThumbnailTableViewController");
    }
    // The strip's own drags, told apart from drops of other lists.
    static const QString ThumbnailRowsPboardType;

    explicit PatientEventThumbnailTableViewController(QObject *parent = nullptr);
    ~PatientEventThumbnailTableViewController() override;

    PatientEventTableViewController *patientEventTableViewController() const { return m_history; }
    // Follows the history (none: stops following).
    void setPatientEventTableViewController(PatientEventTableViewController *history);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    bool canExport() const { return m_canExport; }

    QList<CorvanPatientEvent> selectedPatientEvents() const;
    bool isDownloading() const;

    // --- Reordering the pages of one day ------------------------------------

    // Whether a drag of the one selected row may drop above the row (a drop
    // onto a row is refused); the row is moved one down when dragging
    // downwards, so the page lands below the row under the pointer.
    bool validateReorderDrop(int &row, bool ontoRow) const;
    // Writes the day's new order (index 0 to n - 1) in one transaction, a
    // savepoint inside an open one; refused (and nothing changed) when the
    // drop is not within the dragged row's day or a write fails.
    bool acceptReorderDrop(int row);

    // --- Files dropped in ----------------------------------------------------

    // The dropped paths that are PDFs or recordings; empty when the drop
    // carries none (or the user may not use the history).
    QStringList patientEventFilePathsInDrop(const QMimeData *data) const;
    // Opens the history import panel with them for the history's chart.
    bool acceptFileDrop(const QMimeData *data);
    // Whether the logged-in user may use the history is asked of ChartHost,
    // which answers yes until the program says otherwise.

    // --- The history's commands, passed on --------------------------------

    void importHistoryFiles();
    void rotateSelectedPagesBy90Degrees();
    void rotateSelectedPagesBy180Degrees();
    void rotateSelectedPagesBy270Degrees();
    void exportAllEventPages();
    void exportSelectedEventPages();
    void exportAllEventPagesAsOriginalFiles();
    void exportSelectedEventPagesAsOriginalFiles();
    void copySelectedEventsToDifferentChart();
    void moveSelectedEventsToDifferentChart();
    void printSelectedEventPages();
    void printAllEventPages();
    void tableViewDeleteKeyPressed();

    // The picture a drag of the rows shows: the first row's page, fitted
    // into the page's place in its cell, badged with the number of rows
    // when there are several; null when the page has no picture.
    QImage dragImageForRows(const PatientEventRowList &rows) const;

    // The row the history has at its top (the strip marks it).
    std::shared_ptr<KRDataObject> highlightedDataObject() const;

    // The row of the strip at a position (the history's arranged rows).
    PatientEventRowPtr rowAt(int position) const;
    QListView *listView() const { return m_listView.data(); }

protected:
    void loadView() override;

private:
    friend class ThumbnailStripListView;
    void historyScrollingDidEnd();
    void ownCurrentChanged();
    void makeSquare();
    PatientEventRowPtr onlySelectedRow() const;
    int positionOf(const PatientEventRowPtr &row) const;
    QMimeData *mimeDataForDrag() const;
    void showContextMenu(const QPoint &globalPosition);

    QPointer<QListView> m_listView;

    QPointer<PatientEventTableViewController> m_history;
    QList<QMetaObject::Connection> m_historyConnections;
    double m_rowHeight = 40.0;
    bool m_canExport = false;
    bool m_synchronizing = false;
};
