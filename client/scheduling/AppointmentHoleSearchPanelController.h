#pragma once

#include "records/CorvanQuote.h"
#include "ui/KRWindowController.h"

#include <QDate>

#include <optional>

class AppointmentHoleSearchTableViewController;
class QLabel;

// The free-slot search window: the spans of the list, a span chosen moves
// the calendar to its date, a span double-clicked is booked. Booking asks
// first when the span was taken since the search ran, then hands the
// prepared appointment (for a quote: the quote's patient, staff member,
// products and number) to the calendar, which opens the entry sheet on it.
// One window for the process; only the quote is dropped when it closes.
class AppointmentHoleSearchPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit AppointmentHoleSearchPanelController(QObject *parent = nullptr);
    ~AppointmentHoleSearchPanelController() override;

    // The shared window on the week of the date (the calendar's), shown.
    static AppointmentHoleSearchPanelController *showForDate(const std::optional<QDate> &date);

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    AppointmentHoleSearchTableViewController *appointmentHoleSearchTableViewController() const
    {
        return m_list;
    }
    const std::optional<CorvanQuote> &currentQuote() const { return m_currentQuote; }
    void setCurrentQuote(const std::optional<CorvanQuote> &quote);
    QString quoteTitle() const;
    QLabel *titleLabel() const { return m_titleLabel; }

    // The list's selection and double click.
    void controllerTableViewSelectionDidChange();
    // Books the row; false when nothing was handed to the calendar.
    bool bookSelectedSpan();

protected:
    void loadWindow() override;

private:
    AppointmentHoleSearchTableViewController *m_list = nullptr;
    QLabel *m_titleLabel = nullptr;
    std::optional<CorvanQuote> m_currentQuote;
};
