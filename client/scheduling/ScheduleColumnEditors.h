#pragma once

#include "records/CorvanScheduleColumn.h"
#include "ui/KRPopoverController.h"
#include "ui/KRViewController.h"
#include "ui/KRWindowController.h"

#include <QWidget>

#include <memory>
#include <optional>

class ContactPickerButton;
class CorvanMaximumScheduleColumnOrderNumberResult;
class CorvanScheduleColumnResult;
class QLabel;
class QLineEdit;
class QPushButton;
template<class R> class QDTypedQuery;

// The fields of one schedule column, shared by the insert sheet and the
// editor: its label and its location, chosen with the location picker.
class ScheduleColumnForm : public QWidget
{
    Q_OBJECT

public:
    explicit ScheduleColumnForm(QWidget *parent = nullptr);

    // Shows the column (none: empty and disabled) without reporting an edit.
    void showColumn(const CorvanScheduleColumn *column);
    // Copies the person's fields into the column.
    void applyTo(CorvanScheduleColumn &column) const;
    void retranslate();

    QLineEdit *labelField() const { return m_labelField; }
    // The location picker's button (contact kind 2); its title follows the
    // chosen location's row.
    ContactPickerButton *locationButton() const { return m_locationButton; }
    QLabel *labelLabel() const { return m_labelLabel; }
    QLabel *locationLabel() const { return m_locationLabel; }

signals:
    void edited();

private:
    QLabel *m_labelLabel;
    QLabel *m_locationLabel;
    QLineEdit *m_labelField;
    ContactPickerButton *m_locationButton;
};

// Whether a column may be stored: a label that is not blank and a location.
bool scheduleColumnCanBeStored(const CorvanScheduleColumn &column);

// The sheet that adds one column at the end of the office's order (and, in
// every user's own order, after the columns they ordered). One shared
// instance, reset before every use.
class ScheduleColumnInsertPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit ScheduleColumnInsertPanelController(QObject *parent = nullptr);
    ~ScheduleColumnInsertPanelController() override;

    void setUp() override;
    // A new column labelled "Resource" without a location.
    void resetPanel() override;
    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const CorvanScheduleColumn &scheduleColumn() const { return m_scheduleColumn; }
    qint32 nextOrderNumber() const;

    bool canAccept() const override;
    bool saveToDatabase();
    void acceptPressed();

    ScheduleColumnForm *form() const { return m_form; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadWindow() override;

private:
    void showColumn();

    CorvanScheduleColumn m_scheduleColumn;
    std::unique_ptr<QDTypedQuery<CorvanMaximumScheduleColumnOrderNumberResult>> m_maxOrderNumberQuery;
    ScheduleColumnForm *m_form = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// The editor of one stored column: it follows the row live, keeps the
// person's label and location over a newer row, and saves guarded by the
// values read.
class ScheduleColumnEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit ScheduleColumnEditorViewController(QObject *parent = nullptr);
    ~ScheduleColumnEditorViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanScheduleColumn> &currentScheduleColumn() const
    {
        return m_currentScheduleColumn;
    }
    void setCurrentScheduleColumn(const std::optional<CorvanScheduleColumn> &column);
    const std::optional<CorvanScheduleColumn> &fetchedScheduleColumn() const
    {
        return m_fetchedScheduleColumn;
    }
    const std::optional<CorvanScheduleColumn> &editedScheduleColumn() const { return m_editedScheduleColumn; }

    bool canAccept() const override;
    bool saveChangesToDatabase();
    void acceptPressed();

    ScheduleColumnForm *form() const { return m_form; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override;

private:
    void rowDelivered();
    void showColumn();

    std::optional<CorvanScheduleColumn> m_currentScheduleColumn;
    std::optional<CorvanScheduleColumn> m_fetchedScheduleColumn;
    std::optional<CorvanScheduleColumn> m_editedScheduleColumn;
    std::unique_ptr<QDTypedQuery<CorvanScheduleColumnResult>> m_viewQuery;
    ScheduleColumnForm *m_form = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// The editor in a popover attached to a column's row.
class ScheduleColumnEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit ScheduleColumnEditorPopoverController(QObject *parent = nullptr);
    ~ScheduleColumnEditorPopoverController() override;

    void setCurrentScheduleColumn(const std::optional<CorvanScheduleColumn> &column);
    ScheduleColumnEditorViewController *popoverScheduleColumnEditorViewController() const;
};
