#pragma once

#include "access/CorvanAppointmentTemplateResult.h"
#include "access/CorvanLocationResult.h"
#include "access/CorvanStaffResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "ui/KRViewController.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QColor>
#include <QPointer>

#include <optional>

class QCheckBox;
class QLabel;

// A row of the colour lists: a record whose colour is the value of the
// row's colour well; setting it writes the record at once, guarded by the
// values read, and reports nothing (a refused write leaves the stored
// colour, which the well shows again).
template<class Derived, class R> class ColorRowOf : public KRDataObjectOf<Derived, R>
{
public:
    using Record = typename R::Record;

    static std::optional<qint64> rowIDForResult(const R &result)
    {
        const std::optional<Record> &record = result.record();
        return record && record->rowID ? std::optional<qint64>(*record->rowID) : std::nullopt;
    }
    std::optional<Record> colorRecord() const
    {
        return this->result() ? this->result()->record() : std::nullopt;
    }
    // None: a transparent well.
    std::optional<QColor> color() const;
    void setColor(const std::optional<QColor> &color);
    // The row's name as shown, and without accents.
    virtual QString displayString() const = 0;
    std::optional<QString> unaccentedDisplayString() const;

    QVariant valueForKey(const QString &key) const override;
    // Record number, name, colour.
    std::optional<QStringList> csvFriendlyStringData() const override;

protected:
    // The table's guarded update.
    virtual void update(const Record &old, const Record &colored) const = 0;
};

class StaffColorTableViewController_DataObject
    : public ColorRowOf<StaffColorTableViewController_DataObject, CorvanStaffResult>
{
public:
    // The keys of the shown name and of its unaccented form.
    static constexpr char DisplayKey[] = "labelString";
    static constexpr char UnaccentedKey[] = "unaccentedLabelString";

    const CorvanStaffResult *staffResult() const { return result(); }
    std::optional<CorvanStaff> staff() const { return colorRecord(); }
    // The label, "name not set" without one.
    QString labelString() const { return displayString(); }
    QString displayString() const override;
    // The secondary label colour for an inactive staff member; none
    // otherwise (the list's own).
    std::optional<QColor> staffLabelColor() const;
    // isActive: whether the staff member is active; other keys as the base
    // reads them.
    QVariant valueForKey(const QString &key) const override;

protected:
    void update(const CorvanStaff &old, const CorvanStaff &colored) const override;
};

class LocationColorTableViewController_DataObject
    : public ColorRowOf<LocationColorTableViewController_DataObject, CorvanLocationResult>
{
public:
    // The keys of the shown name and of its unaccented form.
    static constexpr char DisplayKey[] = "nameString";
    static constexpr char UnaccentedKey[] = "unaccentedNameString";

    const CorvanLocationResult *locationResult() const { return result(); }
    std::optional<CorvanLocation> location() const { return colorRecord(); }
    // The company name, else the full name; "Location Unknown" without either.
    QString nameString() const { return displayString(); }
    QString displayString() const override;

protected:
    void update(const CorvanLocation &old, const CorvanLocation &colored) const override;
};

class AppointmentTemplateColorTableViewController_DataObject
    : public ColorRowOf<AppointmentTemplateColorTableViewController_DataObject,
                        CorvanAppointmentTemplateResult>
{
public:
    // The keys of the shown name and of its unaccented form.
    static constexpr char DisplayKey[] = "reasonString";
    static constexpr char UnaccentedKey[] = "unaccentedReasonString";

    const CorvanAppointmentTemplateResult *appointmentTemplateResult() const { return result(); }
    std::optional<CorvanAppointmentTemplate> appointmentTemplate() const { return colorRecord(); }
    // The reason, "name not set" without one.
    QString reasonString() const { return displayString(); }
    QString displayString() const override;

protected:
    void update(const CorvanAppointmentTemplate &old,
                const CorvanAppointmentTemplate &colored) const override;
};

// A list of every record of one kind with its colour well: searched by
// name, sorted by name or row ID; the delete key (or deleteColor) takes
// the selected record's colour away after a confirmation.
template<class Row> class ColorListOf : public KRTableViewControllerOf<Row>
{
public:
    using Record = typename Row::Record;
    using KRTableViewControllerOf<Row>::KRTableViewControllerOf;

    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    // The selected row's record; none without selection.
    std::optional<Record> selectedRecord() const;
    // Asks "Delete the selected color?" and clears the colour of the
    // selected record; nothing (no question) when it has none. True when a
    // colour was cleared.
    bool deleteColor();

    const ShortcutListSupport::ListControls &controls() const { return m_controls; }

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    virtual const char *nameTitleKey() const = 0;

private:
    void retitle();

    ShortcutListSupport::ListControls m_controls;
};

class StaffColorTableViewController : public ColorListOf<StaffColorTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit StaffColorTableViewController(QObject *parent = nullptr);
    ~StaffColorTableViewController() override;

    void refreshInterface() override;
    std::optional<CorvanStaff> selectedStaff() const { return selectedRecord(); }
    // Inactive staff are listed only while this is on (off at start). The
    // office's own staff row (1) is never listed.
    bool showDisabled() const { return m_showDisabled; }
    void setShowDisabled(bool show);
    void updateAuxiliaryPredicate();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    const char *nameTitleKey() const override { return "labelLabel"; }

private:
    bool m_showDisabled = false;
};

class LocationColorTableViewController : public ColorListOf<LocationColorTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit LocationColorTableViewController(QObject *parent = nullptr);
    ~LocationColorTableViewController() override;

    void refreshInterface() override;
    std::optional<CorvanLocation> selectedLocation() const { return selectedRecord(); }

protected:
    const char *nameTitleKey() const override { return "nameLabel"; }
};

class AppointmentTemplateColorTableViewController
    : public ColorListOf<AppointmentTemplateColorTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit AppointmentTemplateColorTableViewController(QObject *parent = nullptr);
    ~AppointmentTemplateColorTableViewController() override;

    void refreshInterface() override;
    std::optional<CorvanAppointmentTemplate> selectedAppointmentTemplate() const { return selectedRecord(); }

protected:
    const char *nameTitleKey() const override { return "reasonLabel"; }
};

// The colour page of the calendar settings: the colours of the staff, the
// locations and the appointment templates, each in its list, given or taken
// away there.
class ColorSettingsViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit ColorSettingsViewController(QObject *parent = nullptr);
    ~ColorSettingsViewController() override;

    void setCurrentLanguageCode(const QString &languageCode) override;

    StaffColorTableViewController *staffColorTableViewController() const { return m_staffList; }
    LocationColorTableViewController *locationColorTableViewController() const { return m_locationList; }
    AppointmentTemplateColorTableViewController *appointmentTemplateColorTableViewController() const
    {
        return m_templateList;
    }
    QWidget *staffTableViewSpace() const { return m_staffSpace; }
    QWidget *locationTableViewSpace() const { return m_locationSpace; }
    QWidget *appointmentTemplateTableViewSpace() const { return m_templateSpace; }
    QCheckBox *showDisabledCheckBox() const { return m_showDisabled; }

protected:
    void loadView() override;

private:
    QPointer<StaffColorTableViewController> m_staffList;
    QPointer<LocationColorTableViewController> m_locationList;
    QPointer<AppointmentTemplateColorTableViewController> m_templateList;
    QWidget *m_staffSpace = nullptr;
    QWidget *m_locationSpace = nullptr;
    QWidget *m_templateSpace = nullptr;
    QLabel *m_staffTitle = nullptr;
    QLabel *m_locationTitle = nullptr;
    QLabel *m_templateTitle = nullptr;
    QCheckBox *m_showDisabled = nullptr;
};
