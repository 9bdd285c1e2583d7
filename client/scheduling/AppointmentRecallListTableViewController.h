#pragma once

#include "records/CorvanAppointment.h"
#include "records/CorvanAppointmentRecall.h"
#include "records/CorvanPerson.h"
#include "scheduling/AppointmentRecallListTableViewController_DataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRect>

#include <optional>

class AppointmentRecallEditorPopoverController;
class KRSortTypeAndOrderPopUpButton;
class QMimeData;

// The calendar's list of recalls: every recall with the patient's latest
// appointment, marked answered (green) or expired (red). A patient or an
// appointment dropped between its rows becomes a new recall through the
// editor popover; a row's edit button opens the editor on its recall, its
// last-appointment line shows that appointment in the grid, and the delete
// key deletes the selected recall at once. Rows leave as patients, recalls
// and a vCard file of the patients, written when the drag starts into the
// program's private drag folder.
//
// Writes from the list's own actions report nothing: the list shows what is
// stored through its live query.
class AppointmentRecallListTableViewController
    : public KRTableViewControllerOf<AppointmentRecallListTableViewController_DataObject>
{
    Q_OBJECT

public:
    using Row = AppointmentRecallListTableViewController_DataObject;

    static const QString PersonArchivedArrayPboardType;
    static const QString AppointmentRecallArchivedArrayPboardType;
    static const QString AppointmentArchivedArrayPboardType;
    // The vCard of the dragged patients, as data.
    static const QString VCardMimeType;
    // Drags larger than this are refused unread.
    static constexpr qsizetype MaximumDropBytes = 1 << 20;

    explicit AppointmentRecallListTableViewController(QObject *parent = nullptr);
    ~AppointmentRecallListTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    std::optional<CorvanAppointmentRecall> selectedAppointmentRecall() const;

    // Deletes every recall of the patient among the list's rows (also those
    // the filter hides), in one transaction or, inside the caller's, one
    // savepoint: true when all went (or there was none), false with none
    // deleted otherwise.
    bool deleteAppointmentRecallsForPerson(const CorvanPerson &person);
    // The delete key: the selected recall goes at once.
    bool deleteSelectedAppointmentRecall();

    // Opens the editor popover on the recall at the view (the list's own for
    // none); accepted, a stored recall is updated and a new one inserted.
    void showAppointmentEditorForAppointmentRecall(const CorvanAppointmentRecall &recall, QWidget *inView,
                                                   const QRect &rect = QRect());
    // The row buttons of the shown row: its editor (for a stored recall) and
    // its patient's last appointment in the grid.
    void showEditorPopoverForRow(int row);
    void showLastAppointmentForRow(int row);
    // Where a row of the table (its rectangle in the viewport) has its edit
    // button.
    static QRect editButtonRect(const QRect &rowRect);

    // Drags out: the persons, the recalls and the vCard of the rows, which
    // become the selection. None when no row holds a patient.
    QMimeData *mimeDataForDraggedRows(const KRDataObjectList &rows);
    // Drops: one archived person or one archived appointment between rows,
    // never from this list itself.
    bool canAcceptDrop(const QMimeData *data, bool onRow) const;
    bool acceptDrop(const QMimeData *data, bool onRow);

    const QList<CorvanPerson> &draggedPersonArray() const { return m_draggedPersonArray; }
    const QList<CorvanAppointmentRecall> &draggedAppointmentRecallArray() const
    {
        return m_draggedAppointmentRecallArray;
    }
    const std::optional<QByteArray> &draggedVCard() const { return m_draggedVCard; }

    AppointmentRecallEditorPopoverController *editorPopover() const;
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }

signals:
    // The last appointment of a row, for the calendar grid to show.
    void showAppointmentRequested(const CorvanAppointment &appointment);

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    void loadSortChoices();
    // The recall of a drop: from the first archived person or appointment
    // the drop carries (exactly one), else none.
    std::optional<CorvanAppointmentRecall> recallForDrop(const QMimeData *data) const;
    QRect rowRect(int row) const;

    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QPointer<AppointmentRecallEditorPopoverController> m_editorPopover;
    QList<CorvanPerson> m_draggedPersonArray;
    QList<CorvanAppointmentRecall> m_draggedAppointmentRecallArray;
    std::optional<QByteArray> m_draggedVCard;
};
