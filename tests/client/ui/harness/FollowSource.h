#pragma once

#include "ui/ConnectionAware.h"
#include "ui/DataLayerSource.h"
#include "ui/KRViewController.h"
#include "ui/KRWindowController.h"
#include "ui/MobileViewController.h"
#include "ui/MobileWindowController.h"
#include "ui/SharedInstanceRegistry.h"
#include "ui/Window.h"
#include "uilists/KRTableViewController.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Hands the source to the object and every connection-aware object it owns.
// The program has one source for its life, and its shared windows and
// services follow it from one connection to the next; tests each make a
// source of their own, and what outlives a test must be handed the next
// one's.
inline void followSource(QObject *object, DataLayerSource &source)
{
    QList<QObject *> objects = object->findChildren<QObject *>();
    objects.prepend(object);
    // A controller's window or view is no QObject child of it; the buttons
    // and lists in it that read the data layer themselves follow it too.
    QWidget *widgets = nullptr;
    if (auto *windowController = qobject_cast<MobileWindowController *>(object))
        widgets = windowController->window();
    else if (auto *viewController = qobject_cast<MobileViewController *>(object))
        widgets = viewController->view();
    if (widgets) {
        objects << widgets;
        objects << widgets->findChildren<QObject *>();
    }
    // An object that follows may rebuild what it shows, and delete some of
    // the objects found after it.
    QList<QPointer<QObject>> found;
    for (QObject *each : std::as_const(objects))
        found << each;
    for (const QPointer<QObject> &each : std::as_const(found)) {
        if (!each)
            continue;
        auto *aware = dynamic_cast<ConnectionAware *>(each.data());
        if (aware && aware->loginManager() != &source)
            aware->setLoginManager(&source);
    }
}

// Every shared window, view and list made so far in the process.
inline QList<QPointer<QObject>> sharedInstancesMadeSoFar()
{
    QList<QPointer<QObject>> shared;
    for (KRWindowController *each : std::as_const(sharedInstanceRegistry<KRWindowController>()))
        shared << each;
    for (KRViewController *each : std::as_const(sharedInstanceRegistry<KRViewController>()))
        shared << each;
    for (KRTableViewController *each : std::as_const(sharedInstanceRegistry<KRTableViewController>()))
        shared << each;
    return shared;
}

// Every shared window, view and list made so far follows the source: in a
// test program run whole, earlier tests made them on sources long gone.
inline void followSourceWithSharedInstances(DataLayerSource &source)
{
    for (const QPointer<QObject> &each : sharedInstancesMadeSoFar())
        if (each)
            followSource(each.data(), source);
}

// Deletes every shared window, view and list made so far, as the end of a
// process does: a test that starts the whole program anew in a process an
// earlier one ran in finds none of the earlier program's panels, whose views
// went with that program's main window.
inline void discardSharedInstances()
{
    const QList<QPointer<QObject>> shared = sharedInstancesMadeSoFar();
    sharedInstanceRegistry<KRWindowController>().clear();
    sharedInstanceRegistry<KRViewController>().clear();
    sharedInstanceRegistry<KRTableViewController>().clear();
    for (const QPointer<QObject> &each : shared)
        delete each.data();
}
