#pragma once

#include "records/CorvanAppointment.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"

#include "uipreview/PreviewPanel.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class GridColumn;
class GridObject;
class GridView;
class QPainter;
class QTextCharFormat;
class QWidget;

// One cluster of boxes whose times overlap in one column. Members are held
// weakly (a box that goes away drops out); a box holds its group strongly.
// Membership is kept in step in both directions with the box's overlapGroup.
class GridObjectOverlapGroup : public std::enable_shared_from_this<GridObjectOverlapGroup>
{
public:
    GridObjectOverlapGroup() = default;
    ~GridObjectOverlapGroup();
    GridObjectOverlapGroup(const GridObjectOverlapGroup &) = delete;
    GridObjectOverlapGroup &operator=(const GridObjectOverlapGroup &) = delete;

    bool containsObject(const GridObject *object) const;
    void addObject(GridObject *object);
    void removeObject(GridObject *object);
    // The members are exactly these boxes, in this order.
    bool isEqualToArray(const QList<GridObject *> &objects) const;
    QList<GridObject *> allObjects() const;
    int count() const { return int(m_members.size()); }
    GridObject *lastObject() const { return m_members.isEmpty() ? nullptr : m_members.last(); }
    // -1 (and a log line) for a box that is no member.
    int indexOfObject(const GridObject *object) const;

private:
    friend class GridObject;
    QList<GridObject *> m_members; // the boxes take themselves out on destruction
};

// The contact card of a box's patient as a preview item. Its vCard is
// written once, at the first request, into the process's private temporary
// folder (0700) under a unique name, never into the shared temporary folder;
// it is removed when the item goes (the preview closed) and with the folder
// at exit. Names are written as plain text.
class GridObjectPreviewItem : public PreviewItem
{
public:
    GridObjectPreviewItem(std::optional<CorvanPerson> patient, QString title);
    ~GridObjectPreviewItem() override;
    GridObjectPreviewItem(const GridObjectPreviewItem &) = delete;
    GridObjectPreviewItem &operator=(const GridObjectPreviewItem &) = delete;

    QUrl previewItemURL() override;
    QString previewItemTitle() override { return m_title; }
    void previewItemURLWillLeaveProgram(const QUrl &url) override;
    // The card drawn as a contact card.
    QWidget *makePreviewItemView() override;

private:
    std::optional<CorvanPerson> m_patient;
    QString m_title;
    bool m_written = false;
    QString m_path;
    bool m_keep = false;
};

// One appointment box of the grid: its model (the appointment with its staff
// member and patient, the column, the shown start and length, the frame the
// layout gives it) and its painter. Not a widget: the content view paints
// every box in one pass. Main thread only.
//
// Records from the database are written as plain text.
class GridObject : public QObject
{
    Q_OBJECT

public:
    GridObject();
    ~GridObject() override;

    // Filling the box. A summary row carries everything; a bare appointment
    // (an unsaved one, a drag image) is completed with queries run at once on
    // the program's current connection: the summary row when it has a row
    // ID, else its staff member and patient. No appointment empties the box.
    void loadWithSummarizedAppointmentRowResult(const CorvanSummarizedAppointmentRowResult &row);
    void loadWithAppointment(const std::optional<CorvanAppointment> &appointment);
    // A connection to the same server reloads the box from its appointment;
    // one to another server empties it.
    void resetActiveQueries();
    void abortActiveQueries();

    const std::optional<CorvanSummarizedAppointmentRowResult> &summarizedAppointmentRowResult() const
    {
        return m_summary;
    }
    const std::optional<CorvanAppointment> &appointment() const { return m_appointment; }
    void setAppointment(std::optional<CorvanAppointment> appointment);
    const std::optional<CorvanStaff> &staff() const { return m_staff; }
    const std::optional<CorvanPerson> &patient() const { return m_patient; }
    std::optional<qint64> totalActivityCount() const { return m_totalActivityCount; }

    const std::shared_ptr<GridColumn> &gridColumn() const { return m_gridColumn; }
    void setGridColumn(std::shared_ptr<GridColumn> column) { m_gridColumn = std::move(column); }
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }
    qint64 startTime() const { return m_startTime; }
    void setStartTime(qint64 time) { m_startTime = time; }
    qint64 duration() const { return m_duration; }
    void setDuration(qint64 duration) { m_duration = duration; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    // The rectangle a box is painted in within the rectangle given: a
    // selected box stands this far inside it, room for its shadow.
    static constexpr double selectedInset = 6;
    static QRectF drawnRect(const QRectF &frame, bool selected)
    {
        return selected ? frame.adjusted(selectedInset, selectedInset, -selectedInset, -selectedInset)
                        : frame;
    }
    bool highlightStatusArea() const { return m_highlightStatusArea; }
    void setHighlightStatusArea(bool on) { m_highlightStatusArea = on; }
    bool highlightEmailArea() const { return m_highlightEmailArea; }
    void setHighlightEmailArea(bool on) { m_highlightEmailArea = on; }
    bool highlightSMSArea() const { return m_highlightSMSArea; }
    void setHighlightSMSArea(bool on) { m_highlightSMSArea = on; }
    bool showEmailArea() const { return m_showEmailArea; }
    bool showSMSArea() const { return m_showSMSArea; }

    GridObjectOverlapGroup *overlapGroup() const { return m_overlapGroup.get(); }
    void setOverlapGroup(std::shared_ptr<GridObjectOverlapGroup> group);

    // The patient's contact card for the preview panel; the title alone when
    // there is no patient to show.
    std::shared_ptr<PreviewItem> previewItem() const;

    // Derived values.
    std::optional<QColor> staffColor() const;
    QString patientName() const; // empty without a patient
    QString patientHiddenName() const;
    bool patientIsActive() const { return !m_totalActivityCount || *m_totalActivityCount != 0; }
    QString timeLabel() const;
    bool canSendEmail() const;
    bool canSendSMS() const;
    int appointmentEmailButtonCount() const { return int(canSendEmail()) + int(canSendSMS()); }
    bool isTrashed() const;
    // The status name of the appointment in the current language; empty when
    // it has no status or the status has no name.
    QString statusString() const;

    // Copies the grid's display switches before a paint.
    void willDrawInGridView(const GridView *gridView);
    // Paints into the rectangle (the frame, or another for an image). moving:
    // the box is being moved by the pointer.
    void drawWithFrame(QPainter &painter, const QRectF &rect, bool moving = false);

    // Hit areas in content coordinates, empty when there is none.
    QRectF statusRect() const;
    QRectF emailRect() const;
    QRectF smsRect() const;

    // Layout of the parts in a rectangle F (y grows downward).
    // The least x of the badge in a box whose content rectangle is given:
    // right of the time label, a border's width clear of it.
    static double badgeMinimumX(const QRectF &content, const QSizeF &timeLabelSize);
    QRectF statusRectWithFrame(const QRectF &frame, double minimumX, const QString &statusString) const;
    static QRectF stripeRectWithFrame(const QRectF &frame);
    QRectF appointmentEmailRectWithFrame(const QRectF &frame, double minimumX, const QString &statusString,
                                         double buttonSeparator, int numberOfButtons) const;
    QRectF emailRectWithFrame(const QRectF &frame, double minimumX, const QString &statusString,
                              double buttonSeparator) const;
    QRectF smsRectWithFrame(const QRectF &frame, double minimumX, const QString &statusString,
                            double buttonSeparator) const;

private:
    friend class GridObjectOverlapGroup;
    struct HitAreas
    {
        QRectF status, email, sms;
    };
    HitAreas hitAreasWithCellFrame(const QRectF &frame) const;
    QRectF buttonRectWithFrame(const QRectF &frame, double minimumX, const QString &statusString,
                               double buttonSeparator, bool second) const;
    QSizeF timeLabelSize() const;
    QSizeF statusTextSize(const QString &statusString) const;
    QString languageCode() const;
    std::optional<QColor> appointmentColor() const;
    // The name, reason and notes as the box shows them; nameLength: the
    // characters of the name at the start.
    const QString &bodyText(int *nameLength) const;
    // The record's parts changed: what was derived from them goes.
    void recordsChanged();
    void drawBodyText(QPainter &painter, const QRectF &rect, const QString &text, int nameLength,
                      const QTextCharFormat &nameFormat);

    std::optional<CorvanSummarizedAppointmentRowResult> m_summary;
    std::optional<CorvanAppointment> m_appointment;
    std::optional<CorvanStaff> m_staff;
    std::optional<CorvanPerson> m_patient;
    std::optional<qint64> m_totalActivityCount;
    std::shared_ptr<GridColumn> m_gridColumn;
    QRectF m_frame;
    qint64 m_startTime = 0;
    qint64 m_duration = 0;
    bool m_selected = false;
    bool m_showEmailArea = false, m_showSMSArea = false;
    bool m_highlightStatusArea = false, m_highlightEmailArea = false, m_highlightSMSArea = false;
    bool m_showsPatientNames = false;
    std::shared_ptr<GridObjectOverlapGroup> m_overlapGroup;
    mutable QString m_timeLabelCache, m_timeLabelLanguage;
    mutable qint64 m_timeLabelStart = 0, m_timeLabelDuration = 0;
    // Measured and laid-out texts kept between paints (shaping text costs
    // far more than drawing it); each part is made again only when its text,
    // font, size or colour changes.
    struct TextCache;
    mutable std::unique_ptr<TextCache> m_textCache;
    // Colours read from the records (their components are decimals), kept
    // until the records change.
    mutable std::optional<std::optional<QColor>> m_staffColor, m_appointmentColor;
    TextCache &textCache() const;
};
