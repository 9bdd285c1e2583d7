/*
 * Binds the detail editor template to CorvanPhone, adding only a constructor.
 */
#include "contacts/ContactPhoneEditorViewController.h"

ContactPhoneEditorViewController::ContactPhoneEditorViewController(QObject *parent)
    : ContactDetailEditorOf<CorvanPhone>(parent)
{ }
