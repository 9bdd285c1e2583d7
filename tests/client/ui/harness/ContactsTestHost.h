#pragma once

#include "InstalledHost.h"
#include "contacts/ContactsHost.h"

#include <functional>

// The contact screens' host as a test answers it, for the lifetime of the
// object: the logged-in staff member's rights as granted (none until set),
// and the printout merge where the test sets one (none: no printout).
struct ContactsTestHost : InstalledHost<ContactsHost>
{
    using Printout = std::function<void(const QString &templateFile, const QString &languageCode,
                                        const CorvanPerson &person)>;

    ContactsTestHost() = default;
    explicit ContactsTestHost(ContactPermissions::Rights rights)
        : granted(rights)
    { }
    ContactPermissions::Rights rights() const override { return granted; }
    bool canMergePrintouts() const override { return bool(printout); }
    void mergePrintout(const QString &templateFile, const QString &languageCode,
                       const CorvanPerson &person) override
    {
        printout(templateFile, languageCode, person);
    }

    ContactPermissions::Rights granted;
    Printout printout;
};
