/*
 * Binds the shared detail editor template to website records, adding only a constructor.
 */
#pragma once

#include "contacts/ContactDetailEditorOf.h"

// Websites: type and address.
class ContactWebsiteEditorViewController : public ContactDetailEditorOf<CorvanWebsite>
{
    Q_OBJECT

public:
    explicit ContactWebsiteEditorViewController(QObject *parent = nullptr);
};
