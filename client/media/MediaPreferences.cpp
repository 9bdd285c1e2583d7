#include "media/MediaPreferences.h"

namespace {

MediaPreferences *&installedPreferences()
{
    static MediaPreferences *preferences = nullptr;
    return preferences;
}

} // namespace

MediaPreferences::~MediaPreferences()
{
    if (installedPreferences() == this)
        installedPreferences() = nullptr;
}

MediaPreferences &MediaPreferences::shared()
{
    static InMemoryMediaPreferences inMemory;
    MediaPreferences *installed = installedPreferences();
    return installed ? *installed : inMemory;
}

void MediaPreferences::setShared(MediaPreferences *preferences)
{
    installedPreferences() = preferences;
}
