#pragma once

#include "media/MediaHost.h"
#include "mediabrowser/MediaBrowserHost.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class MediaGroupOutlineViewController;
class QLabel;
class QPushButton;
class QWidget;

// The window in which the user chooses the chart that files go to and, in
// it, the media groupings to file them in (the chart's own and the system
// groupings, none required). The media store asks it before it imports
// files into a chart the user picks, and before it copies or moves media to
// another chart:
//
//     panel->setMessage(text);
//     if (panel->showModalPanelWithCorvanPerson(std::nullopt))
//         use(panel->currentPerson(), panel->selectedCorvanGroupings());
//
// Accepting without a chart answers true with no person; the caller then
// does nothing.
class PersonFileGroupingPanelController : public KRWindowController
{
    Q_OBJECT

public:
    // The media store's question for a target chart: the shared panel, with
    // the message at its top and no chart chosen, asks modally for the
    // chart and its groupings; none when the user cancels. The person
    // picker the panel offers belongs to the contact screens, which sit
    // above this folder (MediaBrowserHost).
    static std::optional<MediaHost::TargetChart> askForTargetChart(const QString &message);

    explicit PersonFileGroupingPanelController(QObject *parent = nullptr);
    ~PersonFileGroupingPanelController() override;

    static QString windowNibIdentifier() { return QStringLiteral("PersonFileGroupingPanelController"); }

    // The instruction shown at the top: "Select Chart" in the interface's
    // language until a caller sets its own; a change of language puts
    // "Select Chart" back.
    const QString &message() const { return m_message; }
    void setMessage(const QString &message);

    // The chosen chart (only its row ID counts); none: no chart chosen.
    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    // The groupings chosen in the chart's list, in list order.
    QList<CorvanGrouping> selectedCorvanGroupings() const;
    // The groupings the list offers now.
    QList<CorvanGrouping> offeredCorvanGroupings() const;
    // Selects the offered groupings with those row IDs.
    void selectGroupingRowIDs(const QList<qint32> &rowIDs);

    // Runs the panel application-modally with the person (none clears an
    // earlier choice); true when the user accepted.
    bool showModalPanelWithCorvanPerson(const std::optional<CorvanPerson> &person);
    // The same with no window; with one, the panel begins as a sheet on it
    // and the answer is true at once (the sheet's outcome comes through
    // finished); false when it could not be shown.
    bool showModalSheetForWindow(QWidget *window, const std::optional<CorvanPerson> &person);
    // Opens the person picker as a sheet on the panel; accepting it makes
    // its person the chart, cancelling keeps the chart as it was.
    void showPersonPickerPanel();

    QLabel *messageLabel() const { return m_messageLabel; }
    // The chosen person's name, shown where the program has no small
    // contact pane (MediaBrowserHost); else the pane shows the person.
    QLabel *personLabel() const { return m_personLabel; }
    MediaBrowserHost::ContactPane *contactPane() const { return m_contactPane.get(); }
    QPushButton *personButton() const { return m_personButton; }
    MediaGroupOutlineViewController *outlineViewController() const;

    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void groupingsChanged();

protected:
    void loadWindow() override;

private:
    void showPerson();

    QString m_message;
    std::optional<CorvanPerson> m_currentPerson;
    std::optional<CorvanPerson> m_fetchedPerson;
    QLabel *m_messageLabel = nullptr;
    QLabel *m_personLabel = nullptr;
    QPushButton *m_personButton = nullptr;
    QPointer<MediaGroupOutlineViewController> m_groupings;
    std::unique_ptr<MediaBrowserHost::ContactPane> m_contactPane;
};
