#pragma once

#include "database/QDResult.h"
#include "media/MetablobDataObject.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientMedia.h"
#include "ui/KRViewController.h"
#include <QListView>

#include <QList>
#include <QPointer>

#include <optional>

class MetablobBrowserModel;

// The grid of media items that the media panels embed (the picker, the
// image editor's strip, the trash): each query result handed in is shown as
// the media item it names, with its best picture, its title (the file name,
// marked when edited) and its event date. Items keep their view model, and
// the selection its items, across new results. It imports nothing and
// accepts no drops.
class MetablobBrowserViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool hasFilesSelected READ hasFilesSelected NOTIFY selectionChanged)
    Q_PROPERTY(double zoomValue READ zoomValue WRITE setZoomValue NOTIFY zoomValueChanged)

public:
    explicit MetablobBrowserViewController(QObject *parent = nullptr);
    ~MetablobBrowserViewController() override;

    // The rows shown (each names a media item); rows of no media item are
    // left out. Items still named keep their view model and selection.
    const QDResultList &queryDesignerResultsArray() const { return m_results; }
    void setQueryDesignerResultsArray(const QDResultList &results);

    // Off: choosing an item replaces the selection.
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows);
    // Keep one item selected whenever there is one (the image editor).
    bool avoidsEmptySelection() const { return m_avoidsEmptySelection; }
    void setAvoidsEmptySelection(bool avoids);

    // 0 (small) to 1 (large); lays the items out again.
    double zoomValue() const { return m_zoomValue; }
    void setZoomValue(double value);

    QList<MetablobDataObject *> metablobDataObjects() const;
    QList<MetablobDataObject *> selectedMetablobDataObjects() const;
    // The media items of the selection that have loaded one.
    QList<CorvanMetablob> selectedMetablobs() const;
    QList<CorvanPatientMedia> selectedCorvanPatientMedia() const;
    QList<MetablobDataObject *> editableImageMetablobDataObjects() const;
    QList<MetablobDataObject *> selectedEditableImageMetablobDataObjects() const;
    MetablobDataObject *firstSelectedEditableImageMetablobDataObject() const;
    bool hasFilesSelected() const { return !selectedMetablobDataObjects().isEmpty(); }

    // Selects the items of those media items (nothing else).
    void selectMetablobRowIDs(const QList<qint32> &rowIDs);
    void clearSelection();

    QListView *browserView() const { return m_list; }

signals:
    void selectionChanged();
    void metablobDataObjectsChanged();
    // A view model's picture, name or state changed.
    void metablobUpdated(MetablobDataObject *dataObject);
    void zoomValueChanged();

protected:
    void loadView() override;

private:
    void applyZoom();
    void keepSelectionIfAvoidingEmpty();

    QDResultList m_results;
    QList<QPointer<MetablobDataObject>> m_dataObjects;
    MetablobBrowserModel *m_model = nullptr;
    QPointer<QListView> m_list;
    bool m_allowsMultipleSelection = false;
    bool m_avoidsEmptySelection = false;
    bool m_rebuilding = false;
    double m_zoomValue = 0.5;
};
