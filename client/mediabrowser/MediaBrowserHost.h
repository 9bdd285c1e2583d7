#pragma once

#include "records/CorvanPerson.h"
#include "ui/SharedHost.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the media browser needs of the program above it: the contact
// screens' person picker, with which the chart panel chooses its person, and
// the print-to-chart sheet, into which the page layout saves its pages.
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
    // The print-to-chart sheet on the window for the PDF and the chart;
    // false when it was not shown.
    virtual bool showPrintToChartSheet(QWidget *window, const QString &pdfPath,
                                       const std::optional<CorvanPerson> &person)
    {
        Q_UNUSED(window);
        Q_UNUSED(pdfPath);
        Q_UNUSED(person);
        return false;
    }
};
