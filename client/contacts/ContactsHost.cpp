/*
 * Gives the host's virtual destructor its one definition, with default behaviour.
 */
#include "contacts/ContactsHost.h"

ContactsHost::~ContactsHost() = default;
