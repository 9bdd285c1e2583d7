#pragma once

#include "ui/KRViewController.h"

#include <QSize>

class KRTableViewController;
class QPushButton;
class QWidget;

// The base of the pickers that offer one list: the list, optionally a none
// row (clears the selection and accepts) and a cancel row below it.
// Accepting (a double click, the none row) goes through accept(), which tells
// the hosting popover; its holder then reads the list's selection.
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
