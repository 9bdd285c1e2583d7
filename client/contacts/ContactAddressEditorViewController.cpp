/*
 * Only passes the parent on; the editing comes from the ContactDetailEditorOf template.
 */
#include "contacts/ContactAddressEditorViewController.h"

ContactAddressEditorViewController::ContactAddressEditorViewController(QObject *parent)
    : ContactDetailEditorOf<CorvanAddress>(parent)
{ }
