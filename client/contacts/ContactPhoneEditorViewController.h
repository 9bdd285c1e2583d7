#pragma once

#include "contacts/ContactDetailEditorOf.h"

// Phone numbers: type and number.
class ContactPhoneEditorViewController : public ContactDetailEditorOf<CorvanPhone>
{
    Q_OBJECT

public:
    explicit ContactPhoneEditorViewController(QObject *parent = nullptr);
};
