#pragma once

#include "FollowSource.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "ui/DataLayerSource.h"
#include "uicontrols/Globals.h"

#include <QList>
#include <QObject>

// The program's shared services (the media store, its transfers and the
// app-wide staff and location lists) live as long as the process and attach
// to the source that was installed when they were first used: in the
// program the login manager, which lives as long; in a test run whole, the
// source of whichever earlier test first touched them, long gone. Each test
// hands them its own source, the way they follow the login manager from one
// data layer to the next.
inline void followTestSource(DataLayerSource &source)
{
    const QList<QObject *> services {&KRBlobManager::sharedInstance(), &KRMetablobManager::sharedInstance(),
                                     &Globals::sharedInstance()};
    for (QObject *service : services)
        followSource(service, source);
}
