#pragma once

#include "chart/EventGroupOutlineViewController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "media/HistoryPanelHost.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

// The panel that asks for a target chart and, in that chart's history
// source list, the event groupings that receive the events, before the
// media store copies or moves history events or imports a PDF. The caller
// sets the message, runs it with no chart chosen and, when the user
// accepted, reads the chart and the groupings.
class PersonEventGroupingPanelController : public KRWindowController
{
    Q_OBJECT

public:
    static QString windowNibIdentifier() { return QStringLiteral("PersonEventGroupingPanelController"); }

    explicit PersonEventGroupingPanelController(QObject *parent = nullptr);
    ~PersonEventGroupingPanelController() override;

    void setUp() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    // The chart's record as the contact pane fetched it; none until then.
    std::optional<CorvanPerson> fetchedPerson() const;
    const QString &message() const { return m_message; }
    void setMessage(const QString &message);

    // The grouping of every selected node, in selection order; none for a
    // node that carries no grouping.
    QList<std::optional<CorvanEventGrouping>> selectedCorvanEventGroupings() const;

    // Runs the panel with the chart (none clears it): without a window
    // modally, returning when it closes; with a window as a sheet that
    // returns at once. True only when the user accepted (a cancelled choice
    // must move, copy and import nothing).
    bool showModalPanelWithCorvanPerson(const std::optional<CorvanPerson> &person)
    {
        return showModalSheetForWindow(nullptr, person);
    }
    bool showModalSheetForWindow(QWidget *window, const std::optional<CorvanPerson> &person);
    void showPersonPickerPanel();

    // The shared panel asked modally with the message, on the preselected
    // chart if any: the fetched chart and its groupings, none when the user
    // cancelled or chose no chart.
    static std::optional<HistoryPanelHost::TargetChart>
    askForTargetChart(const QString &message, const std::optional<CorvanPerson> &preselected = std::nullopt);

    EventGroupOutlineViewController *eventGroupOutlineViewController() const { return m_outline; }
    PersonSmallContactViewController *personSmallContactViewController() const { return m_pane; }

signals:
    void currentPersonChanged();
    void messageChanged();

protected:
    void loadWindow() override;

private:
    std::optional<CorvanPerson> m_currentPerson;
    QString m_message;
    QPointer<EventGroupOutlineViewController> m_outline;
    QPointer<PersonSmallContactViewController> m_pane;
    QLabel *m_messageLabel = nullptr;
    QWidget *m_personDetailSpace = nullptr;
    QWidget *m_outlineViewSpace = nullptr;
};
