#pragma once

#include "records/CorvanPerson.h"
#include "ui/SharedHost.h"

#include <functional>
#include <optional>

class QWidget;

// What the media browser needs of the program above it: the contact
// screens' person picker, with which the chart panel chooses its person.
// The shell implements it and installs it at start (setShared); until then
// no person can be picked.
class MediaBrowserHost : public SharedHost<MediaBrowserHost>
{
public:
    using PersonChosen = std::function<void(const std::optional<CorvanPerson> &person)>;

    virtual ~MediaBrowserHost();

    // Whether a person can be picked at all.
    virtual bool canPickPerson() const { return false; }
    // Lets the user choose a person in a sheet on the window; chosen runs
    // only when they accept.
    virtual void pickPerson(QWidget *window, PersonChosen chosen)
    {
        Q_UNUSED(window);
        Q_UNUSED(chosen);
    }
};
