#pragma once

#include "ui/KRViewController.h"

#include <QSize>

#include <optional>

class KRTableViewController;
class QPushButton;
class QWidget;

// The base of the pickers that offer one list or a browser of two: the list,
// optionally a none row (clears the choice and accepts) and a cancel row
// below it. Accepting (a double click, the none row) goes through accept(),
// which tells the hosting popover; its holder then reads the selection.
class KRListPickerViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool canSelectNilValue READ canSelectNilValue WRITE setCanSelectNilValue)
    Q_PROPERTY(bool canCancelValue READ canCancelValue WRITE setCanCancelValue)

public:
    explicit KRListPickerViewController(QObject *parent = nullptr);
    ~KRListPickerViewController() override;

    void setCurrentLanguageCode(const QString &languageCode) override;

    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can);
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can);

    // Selects exactly the row of that row ID in the list, none for none or
    // an ID not listed. A list without rows yet (a picker just made) runs
    // its query at once first, so that the row is there to be selected.
    static void selectRowIDInList(KRTableViewController *list, std::optional<qint64> rowID);

    // The none row: clears the selection and accepts.
    void selectNonePressed();
    // Shows or hides the none and cancel rows.
    void tileWithAnimation(bool animate);

    QWidget *nilValueView() const { return m_nilValueView; }
    QWidget *cancelView() const { return m_cancelView; }
    QPushButton *selectNoneButton() const { return m_selectNoneButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    // Builds the view around the subclass's list (created by it first,
    // without its add button).
    void loadPickerView(KRTableViewController *list, const QString &objectName, const QSize &size);
    // The same around any content (a browser of two lists); the subclass
    // names the lists whose double click accepts and clears its choice in
    // clearChoice.
    void loadPickerView(QWidget *content, const QString &objectName, const QSize &size);
    void acceptOnDoubleClick(KRTableViewController *list);
    // What the none row clears before it accepts: here the one list's
    // selection.
    virtual void clearChoice();

private:
    void retranslate();

    KRTableViewController *m_list = nullptr;
    QWidget *m_nilValueView = nullptr;
    QWidget *m_cancelView = nullptr;
    QPushButton *m_selectNoneButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_canSelectNilValue = true;
    bool m_canCancelValue = true;
};
