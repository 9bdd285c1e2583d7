#pragma once

#include "contacts/ContactDetailEditorOf.h"

// Postal addresses: type, two street lines, city, state, postal code, country.
class ContactAddressEditorViewController : public ContactDetailEditorOf<CorvanAddress>
{
    Q_OBJECT

public:
    explicit ContactAddressEditorViewController(QObject *parent = nullptr);
};
