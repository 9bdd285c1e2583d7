#pragma once

#include "contacts/ContactsHost.h"

class ShellContactsHost : public ContactsHost
{
public:
    ContactPermissions::Rights rights() const override;
    bool canMergePrintouts() const override { return true; }
    // The document folder's merge manager; the merged document (always one
    // of ours: the merge writes only Word, Pages and RTF files into the
    // private merge folder) opens on the main thread.
    void mergePrintout(const QString &templateFile, const QString &languageCode,
                       const CorvanPerson &person) override;
};
