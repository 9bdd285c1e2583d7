/*
 * Passes the object to forget during base destruction, when its derived part is already gone.
 */
#include "media/MediaPreferences.h"

MediaPreferences::~MediaPreferences()
{
    forget(this);
}
