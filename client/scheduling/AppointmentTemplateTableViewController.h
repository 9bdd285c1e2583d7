#pragma once

#include "access/CorvanAppointmentTemplateResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QColor>
#include <QPointer>

#include <optional>

class AppointmentTemplateEditorPopoverController;
class QPushButton;
class QWidget;

// One row of the appointment template list.
class AppointmentTemplateTableViewController_DataObject
    : public KRDataObjectOf<AppointmentTemplateTableViewController_DataObject,
                            CorvanAppointmentTemplateResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanAppointmentTemplateResult &result);

    const CorvanAppointmentTemplateResult *appointmentTemplateResult() const { return result(); }
    std::optional<CorvanAppointmentTemplate> appointmentTemplate() const;

    // The reason, "name not set" without one; its unaccented form.
    QString reasonString() const;
    std::optional<QString> unaccentedReasonString() const;
    // The duration in hours and minutes; "duration not set" without one.
    std::optional<QString> durationString() const;

    // The template's colour (none: a transparent well); setting it writes the
    // template at once, guarded by the values read, and reports nothing.
    std::optional<QColor> templateColor() const;
    void setTemplateColor(const std::optional<QColor> &color);

    QVariant valueForKey(const QString &key) const override;
    // Record number, reason, duration.
    std::optional<QStringList> csvFriendlyStringData() const override;
};

// The office's appointment templates in their order (the order of the
// entry sheet's and the editor's template menus): add, edit in a popover,
// delete, number them by reason or by duration, or move one by dragging it
// between two rows. Every new order is written in one transaction.
class AppointmentTemplateTableViewController
    : public KRTableViewControllerOf<AppointmentTemplateTableViewController_DataObject>
{
    Q_OBJECT

public:
    static inline const QString DragType = QStringLiteral("AppointmentTemplateTableViewDragAndDropDataType");

    explicit AppointmentTemplateTableViewController(QObject *parent = nullptr);
    ~AppointmentTemplateTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    std::optional<CorvanAppointmentTemplate> selectedAppointmentTemplate() const;

    // Runs the insert sheet over the list's window.
    void showAppointmentTemplateEntryPanel();
    // Opens the editor popover for the row that holds the sender.
    void showAppointmentTemplateEditorPopoverForMyRow(QWidget *sender);
    // After "Delete Selection", deletes the selected template; appointments
    // made from it keep their reason, duration and colour and lose only the
    // link (the database clears it). A refused deletion is reported. True
    // when deleted.
    bool deleteSelectedAppointmentTemplate();
    // Number every template (not only the shown ones) by reason or duration.
    bool setOrderByReason();
    bool setOrderByDuration();
    // Writes the order of the rows as order numbers 0, 1, 2, ...; false,
    // with nothing changed, when a write failed.
    bool saveOrderNumberStateForDataObjects(const KRDataObjectList &rows);
    // A drop of the dragged template before the shown row at dropRow (past
    // the last: after it). The whole list is renumbered around it.
    bool acceptDrop(qint64 draggedRowID, int dropRow);
    // Every template in its stored order (order number, then as listed).
    KRDataObjectList itemsInStoredOrder() const;

    AppointmentTemplateEditorPopoverController *editorPopover() const;
    const ShortcutListSupport::ListControls &controls() const { return m_controls; }
    QPushButton *orderByReasonButton() const { return m_orderByReasonButton; }
    QPushButton *orderByDurationButton() const { return m_orderByDurationButton; }

signals:
    void selectedAppointmentTemplateChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    void retitle();
    bool renumberSortedBy(bool byReason);
    void showEditorForRow(const std::shared_ptr<KRDataObject> &row, QWidget *anchor);

    ShortcutListSupport::ListControls m_controls;
    QPushButton *m_orderByReasonButton = nullptr;
    QPushButton *m_orderByDurationButton = nullptr;
    QPointer<AppointmentTemplateEditorPopoverController> m_editorPopover;
};
