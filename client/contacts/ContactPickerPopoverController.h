#pragma once

#include "ui/KRPopoverController.h"

#include <QList>

#include <memory>
#include <optional>

class ContactPickerViewController;
class CorvanContact;

// The popover that shows a contact picker of one kind. Its owner creates it
// once, and before each showing sets the kind and the current choice
// (selectItemWithRowID); its completion gets 1 when the user accepted
// (selectedContact is then the choice, null for the none row) and 0 when
// the user cancelled. A click outside leaves it open.
class ContactPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit ContactPickerPopoverController(QObject *parent = nullptr);
    ~ContactPickerPopoverController() override;

    ContactPickerViewController *contactPickerViewController() const { return m_picker; }
    quint64 contactType() const;
    void setContactType(quint64 type);
    std::shared_ptr<const CorvanContact> selectedContact() const;
    QList<std::shared_ptr<const CorvanContact>> selectedCorvanContacts() const;
    // Selects exactly that contact in the list (nothing for none or an ID
    // not listed) and scrolls to it.
    void selectItemWithRowID(std::optional<qint64> rowID);

private:
    ContactPickerViewController *m_picker = nullptr;
};
