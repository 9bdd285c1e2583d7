/*
 * Builds the website editor entirely from the shared detail editor template.
 */
#include "contacts/ContactWebsiteEditorViewController.h"

ContactWebsiteEditorViewController::ContactWebsiteEditorViewController(QObject *parent)
    : ContactDetailEditorOf<CorvanWebsite>(parent)
{ }
