#pragma once

#include "contacts/ContactDetailEditorOf.h"

// E-mail addresses: type and address.
class ContactEmailEditorViewController : public ContactDetailEditorOf<CorvanEmail>
{
    Q_OBJECT

public:
    explicit ContactEmailEditorViewController(QObject *parent = nullptr);
};
