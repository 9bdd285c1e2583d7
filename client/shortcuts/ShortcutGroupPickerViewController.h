#pragma once

#include "records/CorvanShortcutGroup.h"
#include "ui/KRViewController.h"

#include <QPointer>

#include <optional>

class QPushButton;
class ShortcutGroupTableViewController;

// Picks one shortcut group: the group list, a row that chooses no group and
// a row that cancels. Each of the two rows can be left out, and the list
// then takes its room. A double-click on a group chooses it.
class ShortcutGroupPickerViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit ShortcutGroupPickerViewController(QObject *parent = nullptr);
    ~ShortcutGroupPickerViewController() override;

    ShortcutGroupTableViewController *shortcutGroupTableViewController() const { return m_groupList; }
    // The group list's selected group.
    std::optional<CorvanShortcutGroup> selectedShortcutGroup() const;

    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can);
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can);
    // Shows the rows that are offered and hides the others, sliding them
    // when animated.
    void tileWithAnimation(bool animate);

    // The no-group row: clears the selection and accepts.
    void selectNonePressed(QObject *sender = nullptr);

    QWidget *shortcutGroupTableView() const { return m_tableHolder; }
    QPushButton *nilValueView() const { return m_nilValueView; }
    QPushButton *cancelView() const { return m_cancelView; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void selectedShortcutGroupChanged();

protected:
    void loadView() override;

private:
    void retranslate();

    ShortcutGroupTableViewController *m_groupList = nullptr;
    QWidget *m_tableHolder = nullptr;
    QPushButton *m_nilValueView = nullptr;
    QPushButton *m_cancelView = nullptr;
    bool m_canSelectNilValue = true;
    bool m_canCancelValue = true;
};
