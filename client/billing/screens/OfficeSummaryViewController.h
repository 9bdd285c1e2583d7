#pragma once

#include "support/Decimal.h"
#include "ui/KRViewController.h"
#include "uicontrols/DatePopoverController.h"
#include "uicontrols/DateRangeList.h"
#include "uicontrols/DateRangePresets.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The header the office views put around an office-wide list: the list's
// date range on two date buttons, its quick ranges, a year stepper and the
// list's totals as money lines. The header computes nothing: every figure
// is the list's, every date action goes to the list (dateRangeList).
//
// The year stepper is a value that starts at 100 and moves by whole steps
// between its bounds (its two buttons); a step up moves the list's range a
// calendar year later, a step down a year earlier.
class OfficeSummaryViewController : public KRViewController
{
    Q_OBJECT

public:
    static constexpr int YearStepperStart = 100;
    static constexpr int YearStepperMinimum = 0;
    static constexpr int YearStepperMaximum = 200;

    explicit OfficeSummaryViewController(QObject *parent = nullptr);
    ~OfficeSummaryViewController() override;

    int yearStepperValue() const { return m_yearStepperValue; }
    // Compares with the value held: greater steps the list ahead one year,
    // smaller back one; the value is stored either way (kept within the
    // stepper's bounds, where no step is sent).
    void setYearStepperValue(int value);

    // "From: <medium date>", or "Start Date Not Set"; likewise the end.
    QString startDateString() const;
    QString endDateString() const;

    // The quick ranges, in the order of presetButton's items.
    using Preset = DateRangePresets::Preset;
    using enum DateRangePresets::Preset;
    void applyPreset(Preset preset);

    // The shared date popover at the sender, on the list's start (end) date;
    // an accepted date goes to the list.
    void showStartDatePickerPopover(QWidget *sender);
    void showEndDatePickerPopover(QWidget *sender);
    DatePopoverController *datePopover() const { return m_datePopover; }

    QPushButton *startDateButton() const { return m_startButton; }
    QPushButton *endDateButton() const { return m_endButton; }
    QPushButton *stepBackButton() const { return m_stepBackButton; }
    QPushButton *stepAheadButton() const { return m_stepAheadButton; }
    QComboBox *presetButton() const { return m_presets; }
    // The money lines as shown, top to bottom.
    QStringList moneyLineTexts() const;

    void setCurrentLanguageCode(const QString &languageCode) override;

    // The text a money line shows: "<title>: <amount>", or "-" without an
    // amount.
    static QString moneyLineText(const QString &title, const std::optional<Decimal> &amount);

protected:
    void loadView() override;

    // The list behind the header; none before the view is loaded (or
    // without a list), when the date controls do nothing.
    virtual DateRangeList *dateRangeList() const = 0;
    // The money lines: each title with its amount (none shows "-").
    struct MoneyLine
    {
        QString title;
        std::optional<Decimal> amount;
    };
    virtual QList<MoneyLine> moneyLines() const = 0;

    // The range the list opens on, which the quick-range menu shows.
    virtual Preset startingPreset() const { return ThisMonth; }
    // Where the subclass puts its list (and what goes beside it).
    QHBoxLayout *contentLayout() const { return m_content; }
    // A row under the date controls for the subclass's own buttons.
    QHBoxLayout *extraControlsLayout() const { return m_extraControls; }
    QString text(const char *key) const;

    // Shows the list's dates and figures again.
    void refreshHeader();

private:
    void showDatePicker(QWidget *sender, bool start);
    // The list's start (end) date; invalid without a list.
    QDateTime listDate(bool start) const;

    int m_yearStepperValue = YearStepperStart;
    QPointer<DatePopoverController> m_datePopover;
    QComboBox *m_presets = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_endButton = nullptr;
    QPushButton *m_stepBackButton = nullptr;
    QPushButton *m_stepAheadButton = nullptr;
    QLabel *m_stepperLabel = nullptr;
    QVBoxLayout *m_moneyLayout = nullptr;
    QList<QLabel *> m_moneyLabels;
    QHBoxLayout *m_content = nullptr;
    QHBoxLayout *m_extraControls = nullptr;
};
