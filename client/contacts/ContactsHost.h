#pragma once

#include "contacts/ContactPermissions.h"
#include "records/CorvanPerson.h"
#include "ui/SharedHost.h"

#include <QString>

// What the contact screens need of the program above them: the logged-in
// staff member's rights (the program's permission model) and the merge of a
// person printout (the document folder's merge manager). The shell
// implements it and installs it at start (setShared); until then the
// defaults answer: nobody has any right, and no printout is made.
//
// The search list and its settings are asked through PersonSearchHost.
class ContactsHost : public SharedHost<ContactsHost>
{
public:
    virtual ~ContactsHost();

    virtual ContactPermissions::Rights rights() const { return {}; }

    // Whether printouts can be merged at all.
    virtual bool canMergePrintouts() const { return false; }
    // Merges the template file with the person's data in the language and
    // opens the merged document. Runs on a thread of its own per printout
    // (the person is a snapshot), so an implementation reads the
    // workstation's values on the main thread.
    virtual void mergePrintout(const QString &templateFile, const QString &languageCode,
                               const CorvanPerson &person)
    {
        Q_UNUSED(templateFile);
        Q_UNUSED(languageCode);
        Q_UNUSED(person);
    }
};
