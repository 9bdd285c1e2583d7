#pragma once

#include "records/CorvanAppointment.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPerson.h"
#include "results/CorvanAppointmentDataResult.h"
#include "ui/KRViewController.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class AllergiesEditorPopoverController;
class ColoredBackingView;
class HabitsEditorPopoverController;
class QDQuery;
class QLabel;
class QPushButton;
class QScrollArea;
class TextEditorPopoverController;

// The key facts of the patient the program shows: balance, previous and
// next appointment, latest history entry, note, allergies, habits,
// medications, the three histories and (with the US insurance module) the
// guarantors and their policies. Every fact follows its own live query, so
// the page follows every workstation. Each text section opens an editor
// whose accepted value is written to the patient's row, guarded by the row
// as it was read when the editor opened.
//
// Texts are null where the page shows nothing.
class PersonInfoSummaryViewController : public KRViewController
{
    Q_OBJECT

public:
    // The person texts, in the order of the sections on the page.
    enum Section {
        Note,
        Allergies,
        Habits,
        Medications,
        FamilyHistory,
        MedicalHistory,
        SurgicalHistory,
        USInsuranceSettings,
        SectionCount
    };

    explicit PersonInfoSummaryViewController(QObject *parent = nullptr);
    ~PersonInfoSummaryViewController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    bool insuranceModuleEnabled() const { return m_insuranceModuleEnabled; }
    void setInsuranceModuleEnabled(bool enabled);

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // What the queries last delivered.
    std::optional<CorvanPerson> fetchedPerson() const;
    std::optional<CorvanPerson> fetchedGuarantor() const;
    std::optional<CorvanPerson> fetchedOtherGuarantor() const;
    std::optional<CorvanInsurancePolicy> fetchedGuarantorPolicy() const;
    std::optional<CorvanInsurancePolicy> fetchedOtherGuarantorPolicy() const;
    std::shared_ptr<CorvanAppointmentDataResult> nextAppointmentDataResult() const;
    std::shared_ptr<CorvanAppointmentDataResult> previousAppointmentDataResult() const;
    std::optional<CorvanAppointment> nextAppointment() const;
    std::optional<CorvanAppointment> previousAppointment() const;
    std::optional<QDateTime> latestEventDate() const;
    // Whether every query of the patient shown has delivered results.
    bool allQueriesAnswered() const;

    QString sectionString(Section section) const;
    QString noteString() const { return sectionString(Note); }
    QString allergiesString() const { return sectionString(Allergies); }
    QString habitsString() const { return sectionString(Habits); }
    QString medicationsString() const { return sectionString(Medications); }
    QString familyHistoryString() const { return sectionString(FamilyHistory); }
    QString medicalHistoryString() const { return sectionString(MedicalHistory); }
    QString surgicalHistoryString() const { return sectionString(SurgicalHistory); }
    QString usInsuranceSettingsString() const { return sectionString(USInsuranceSettings); }
    QString receivablesBalanceString() const;
    QString nextAppointmentString() const;
    QString previousAppointmentString() const;
    QString latestEventDateString() const;

    // Actions; each takes the pressed control as its sender.
    void goToPatientBilling(QObject *sender);
    void goToScheduler(QObject *sender);
    void goToHistory(QObject *sender);
    void nextAppointmentPressed(QObject *sender);
    void previousAppointmentPressed(QObject *sender);
    void receivablesBalancePressed(QObject *sender);
    void eventDatePressed(QObject *sender);
    // Editors; each shows at the centre of the sender (a view).
    void showNoteEditorPopover(QWidget *sender);
    void showMedicationsEditorPopover(QWidget *sender);
    void showMedicalHistoryEditorPopover(QWidget *sender);
    void showSurgicalHistoryEditorPopover(QWidget *sender);
    void showFamilyHistoryEditorPopover(QWidget *sender);
    void showAllergiesEditorPopover(QWidget *sender);
    void showHabitsEditorPopover(QWidget *sender);
    void showUSInsuranceSettingsPanel(QWidget *sender);

    // The popovers, each made on first use.
    TextEditorPopoverController *textEditorPopoverController() const;
    HabitsEditorPopoverController *habitsEditorPopoverController() const;
    AllergiesEditorPopoverController *allergiesEditorPopoverController() const;

    // The page's controls.
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QPushButton *sectionButton(Section section) const { return m_sectionButtons[section]; }
    QLabel *sectionLabel(Section section) const { return m_sectionLabels[section]; }
    ColoredBackingView *sectionView(Section section) const;
    QPushButton *receivablesBalanceButton() const { return m_balanceButton; }
    QPushButton *nextAppointmentButton() const { return m_nextButton; }
    QPushButton *previousAppointmentButton() const { return m_previousButton; }
    QPushButton *eventDateButton() const { return m_eventDateButton; }

signals:
    // A query delivered, the person changed or the language changed.
    void summaryChanged();

protected:
    void loadView() override;
    // Repaints the sections' backing in a new palette.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The soonest appointment from today on, or the latest one before it.
    std::shared_ptr<CorvanAppointmentDataResult> nearestAppointmentDataResult(bool upcoming) const;
    enum QueryIndex {
        PersonQuery,
        AppointmentQuery,
        BalanceQuery,
        EventQuery,
        GuarantorQuery,
        GuarantorPolicyQuery,
        OtherGuarantorQuery,
        OtherGuarantorPolicyQuery,
        QueryCount
    };

    QString text(const char *key) const;
    bool personIsShown() const { return m_currentPerson.has_value(); }
    template<class R> std::shared_ptr<R> lastResult(QueryIndex index) const;
    void editText(QWidget *sender, const char *key, const char *titleKey);
    void writePerson(const CorvanPerson &old, const CorvanPerson &edited);
    void scrollToTop();
    void updateInterface();
    void updateSectionBackings();

    std::optional<CorvanPerson> m_currentPerson;
    bool m_insuranceModuleEnabled = false;
    std::shared_ptr<QDQuery> m_queries[QueryCount];

    QPointer<TextEditorPopoverController> m_textEditor;
    QPointer<HabitsEditorPopoverController> m_habitsEditor;
    QPointer<AllergiesEditorPopoverController> m_allergiesEditor;

    QScrollArea *m_scrollArea = nullptr;
    ColoredBackingView *m_sectionViews[SectionCount] = {};
    QLabel *m_sectionTitles[SectionCount] = {};
    QLabel *m_sectionLabels[SectionCount] = {};
    QPushButton *m_sectionButtons[SectionCount] = {};
    QPushButton *m_balanceButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_eventDateButton = nullptr;
    QPushButton *m_billingButton = nullptr;
    QPushButton *m_calendarButton = nullptr;
    QPushButton *m_historyButton = nullptr;
    QLabel *m_nextTitle = nullptr;
    QLabel *m_previousTitle = nullptr;
    QLabel *m_eventTitle = nullptr;
};
