#pragma once

#include "documents/KRTokenDataConversion.h"
#include "ui/KRWindowController.h"

#include <QList>

class QCheckBox;
class QLabel;

// The sheet that asks which columns a day sheet prints: one check box per
// column and one for the appointments in the trash. The choices start from
// their defaults once per run of the program and then keep the user's last
// ones (one shared panel; nothing is stored).
class AppointmentColumnPrintPickerPanelController : public KRWindowController
{
    Q_OBJECT

public:
    // The choices, in the order of their check boxes.
    enum Choice {
        TrashColumn,
        DateColumn,
        StaffColumn,
        PatientName,
        PatientPhone,
        AppointmentLocation,
        AppointmentReason,
        AppointmentComment,
        AppointmentStatus,
        ChoiceCount
    };

    explicit AppointmentColumnPrintPickerPanelController(QObject *parent = nullptr);
    ~AppointmentColumnPrintPickerPanelController() override;

    bool isSelected(Choice choice) const;
    void setSelected(Choice choice, bool selected);
    bool trashColumnSelected() const { return isSelected(TrashColumn); }
    bool dateColumnSelected() const { return isSelected(DateColumn); }
    bool staffColumnSelected() const { return isSelected(StaffColumn); }
    bool patientNameSelected() const { return isSelected(PatientName); }
    bool patientPhoneSelected() const { return isSelected(PatientPhone); }
    bool appointmentLocationSelected() const { return isSelected(AppointmentLocation); }
    bool appointmentReasonSelected() const { return isSelected(AppointmentReason); }
    bool appointmentCommentSelected() const { return isSelected(AppointmentComment); }
    bool appointmentStatusSelected() const { return isSelected(AppointmentStatus); }

    // The choices as the merge takes them (no narrowing).
    KRTokenDataConversion::DaySheetOptions daySheetOptions() const;

    QCheckBox *checkBox(Choice choice) const { return m_checkBoxes.value(choice); }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    QList<QCheckBox *> m_checkBoxes;
    QLabel *m_titleLabel = nullptr;
};
