/*
 * Declares the page that holds the three colour lists side by side and hands out its lists, spaces
 * and check box. What the accessors return is created in loadView, so they give null before the
 * view is loaded.
 */
#pragma once

#include "scheduling/AppointmentTemplateColorTableViewController.h"
#include "scheduling/LocationColorTableViewController.h"
#include "scheduling/StaffColorTableViewController.h"
#include "ui/KRViewController.h"

#include <QPointer>

class QCheckBox;
class QLabel;

// The colour page of the calendar settings: the colours of the staff, the
// locations and the appointment templates, each in its list, given or taken
// away there.
class ColorSettingsViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit ColorSettingsViewController(QObject *parent = nullptr);
    ~ColorSettingsViewController() override;

    // Sets the page's own texts only once loadView has made the labels.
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
    // These go null when a list is destroyed elsewhere, which lets the destructor delete what is
    // left without a double delete.
    QPointer<StaffColorTableViewController> m_staffList;
    QPointer<LocationColorTableViewController> m_locationList;
    QPointer<AppointmentTemplateColorTableViewController> m_templateList;
    // The plain pointers are widgets created with view() as their parent, so that view deletes
    // them and this class must not.
    QWidget *m_staffSpace = nullptr;
    QWidget *m_locationSpace = nullptr;
    QWidget *m_templateSpace = nullptr;
    QLabel *m_staffTitle = nullptr;
    QLabel *m_locationTitle = nullptr;
    QLabel *m_templateTitle = nullptr;
    QCheckBox *m_showDisabled = nullptr;
};
