#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <QPointer>

#include <functional>
#include <optional>

class PersonPickerTableViewController;
class QPushButton;
class QWidget;

// The panel in which staff choose one person by typing the beginning of a
// last name. Every caller uses it the same way:
//
//     auto *picker = KRWindowController::sharedInstance<PersonPickerPanelController>();
//     picker->setSearchString(QString());      // empty list, focus in the field
//     picker->runSheetForWindow(window, [picker](int code) {
//         if (code == 1) use(picker->selectedPerson());
//     });
//
// A double-click on a row accepts the panel while a person is selected; the
// selection is still readable in the completion.
class PersonPickerPanelController : public KRWindowController
{
    Q_OBJECT

public:
    // The shared picker as a sheet on the window, its search emptied;
    // chosen hears the selected person only when the user accepts. Lent to
    // the screens below this folder that let the user choose a chart.
    static void pickPerson(QWidget *window, std::function<void(const std::optional<CorvanPerson> &)> chosen);

    explicit PersonPickerPanelController(QObject *parent = nullptr);
    ~PersonPickerPanelController() override;

    static QString windowNibIdentifier() { return QStringLiteral("PersonPickerPanelController"); }

    QWidget *pickerHolder() const;
    PersonPickerTableViewController *personPickerTableViewController() const;

    // The list's selected person.
    std::optional<CorvanPerson> selectedPerson() const;

    // Passes the text to the list and puts the keyboard focus in its search
    // field.
    void setSearchString(const QString &searchString);

    // A double-click on the list: accepts while a person is selected, beeps
    // otherwise.
    void controllerTableViewDoubleClicked();

signals:
    void selectedPersonChanged();

protected:
    void loadWindow() override;

private:
    QPointer<QWidget> m_pickerHolder;
    QPointer<PersonPickerTableViewController> m_list;
};
