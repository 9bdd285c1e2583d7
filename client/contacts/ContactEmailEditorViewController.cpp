/*
 * Constructs the e-mail list editor by passing its parent to the shared detail-editor base.
 */
#include "contacts/ContactEmailEditorViewController.h"

ContactEmailEditorViewController::ContactEmailEditorViewController(QObject *parent)
    : ContactDetailEditorOf<CorvanEmail>(parent)
{ }
