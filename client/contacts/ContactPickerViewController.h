#pragma once

#include "ui/KRViewController.h"

#include <QList>

#include <memory>
#include <optional>

class ContactListTableViewController;
class CorvanContact;
class QPushButton;
class QWidget;

// Picks one contact of one kind from the contact list, optionally no
// contact at all (the none row), optionally with a cancel row. Accepting (a
// double click, the none row) goes through accept(), which tells the
// hosting popover; its holder then reads selectedContact. It follows the
// database while shown, so a click outside does not close its popover.
class ContactPickerViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(quint64 contactType READ contactType WRITE setContactType)
    Q_PROPERTY(bool canSelectNilValue READ canSelectNilValue WRITE setCanSelectNilValue)
    Q_PROPERTY(bool canCancelValue READ canCancelValue WRITE setCanCancelValue)

public:
    explicit ContactPickerViewController(QObject *parent = nullptr);
    ~ContactPickerViewController() override;

    void setCurrentLanguageCode(const QString &languageCode) override;

    ContactListTableViewController *contactListTableViewController() const { return m_contactList; }
    // The kind listed, passed on to the list.
    quint64 contactType() const;
    void setContactType(quint64 type);
    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can);
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can);

    std::shared_ptr<const CorvanContact> selectedContact() const;
    QList<std::shared_ptr<const CorvanContact>> selectedCorvanContacts() const;

    // The none row: clears the selection and accepts.
    void selectNonePressed();
    // Shows or hides the none and cancel rows.
    void tileWithAnimation(bool animate);

    QWidget *nilValueView() const { return m_nilValueView; }
    QWidget *cancelView() const { return m_cancelView; }
    QPushButton *selectNoneButton() const { return m_selectNoneButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override;

private:
    void retranslate();

    ContactListTableViewController *m_contactList = nullptr;
    QWidget *m_nilValueView = nullptr;
    QWidget *m_cancelView = nullptr;
    QPushButton *m_selectNoneButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_canSelectNilValue = true;
    bool m_canCancelValue = true;
};
