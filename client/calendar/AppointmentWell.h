#pragma once

#include "access/CorvanAppointmentResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanAppointment.h"
#include "ui/MobileView.h"

#include <QColor>
#include <QPixmap>
#include <QPointF>

#include <optional>

class AppointmentWell;

// The owner of the well (the grid's controller).
class AppointmentWellDelegate
{
public:
    virtual ~AppointmentWellDelegate() = default;
    // The picture dragged out of the well.
    virtual QPixmap imageForAppointmentWellDragOperation(AppointmentWell *well) = 0;
    virtual void appointmentWellClicked(AppointmentWell *well) = 0;
    virtual void appointmentWellDoubleClicked(AppointmentWell *well) = 0;
};

// A small framed view beside the grid that holds one appointment, never a
// trashed one: its patient, staff member and length on the staff member's
// colour. Three live queries (the appointment, its patient, its staff
// member) keep it current; when the appointment is trashed or deleted
// anywhere the well empties. It is a drag source (the appointment moves to
// wherever it is dropped on the grid, and the well empties after an
// accepted drop) and a drop target for appointments from the grid.
// Main thread only; made with create<AppointmentWell>().
class AppointmentWell : public MobileView
{
    Q_OBJECT

public:
    explicit AppointmentWell(QWidget *parent = nullptr);
    ~AppointmentWell() override;
    void setUp() override;

    const std::optional<CorvanAppointment> &appointment() const { return m_appointment; }
    // A trashed appointment empties the well. The queries are made again
    // for another row ID, patient or staff member; otherwise the record is
    // just replaced.
    void setAppointment(std::optional<CorvanAppointment> appointment);

    AppointmentWellDelegate *delegate() const { return m_delegate; }
    void setDelegate(AppointmentWellDelegate *delegate) { m_delegate = delegate; }

    const std::shared_ptr<QDQuery> &appointmentQuery() const { return m_appointmentQuery.query(); }
    const std::shared_ptr<QDQuery> &personQuery() const { return m_personQuery.query(); }
    const std::shared_ptr<QDQuery> &staffQuery() const { return m_staffQuery.query(); }
    void updateQueries();

    // What the well shows: the lines of its text (the placeholder when it
    // holds no saved appointment) and its fill, none for none.
    QString displayedText() const;
    std::optional<QColor> fillColor() const;
    // A drag it would take is over it: a dark fill and no text.
    bool isHighlighted() const { return m_highlighted; }

    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QSize sizeHint() const override;

signals:
    // The well took another appointment, or emptied.
    void appointmentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setHighlighted(bool highlighted);

    std::optional<CorvanAppointment> m_appointment;
    AppointmentWellDelegate *m_delegate = nullptr;
    QDTypedQuery<CorvanAppointmentResult> m_appointmentQuery;
    QDTypedQuery<CorvanPersonResult> m_personQuery;
    QDTypedQuery<CorvanStaffResult> m_staffQuery;
    bool m_highlighted = false;
    QPointF m_pressPoint;
    int m_clickCount = 0;
    bool m_pressed = false;
};
