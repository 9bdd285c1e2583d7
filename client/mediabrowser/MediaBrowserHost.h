#pragma once

#include "records/CorvanGrouping.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientMedia.h"
#include "records/CorvanPerson.h"
#include "ui/SharedHost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

// What the media browser needs of the program above it: the contact
// screens' person picker, with which the chart panel chooses its person,
// and their small contact pane, which the chart panels show; the chart's
// lists of a media item's diagnoses and products, which the information
// window shows;
// the import panels and the grouping names' window that the source list's
// copy targets and localization command open; and the print-to-chart sheet,
// into which the page layout saves its pages. The shell implements it and
// installs it at start (setShared); until then no person can be picked and
// no panel opens.
class MediaBrowserHost : public SharedHost<MediaBrowserHost>
{
public:
    using PersonChosen = std::function<void(const std::optional<CorvanPerson> &person)>;

    virtual ~MediaBrowserHost();

    // The contact screens' small contact pane of one person (name, picture
    // and details), which the chart panels show above their lists.
    class ContactPane
    {
    public:
        virtual ~ContactPane();
        // Owned by the pane until a layout takes it.
        virtual QWidget *view() = 0;
        // None: an empty pane.
        virtual void showPerson(const std::optional<CorvanPerson> &person) = 0;
    };
    // Its controller a child of the owner (it follows the owner's
    // connection). None: the panels name the person in a line of their own.
    virtual std::unique_ptr<ContactPane> makeSmallContactPane(QObject *owner)
    {
        Q_UNUSED(owner);
        return nullptr;
    }

    // The chart's two lists of the diagnoses and of the products a media
    // item is tagged with, side by side.
    class MetablobTagsPane
    {
    public:
        virtual ~MetablobTagsPane();
        // Owned by the pane until a layout takes it.
        virtual QWidget *view() = 0;
        // None: both lists empty.
        virtual void showMetablob(const std::optional<CorvanMetablob> &metablob) = 0;
    };
    // Its controller a child of the owner. None: the window shows no tags.
    virtual std::unique_ptr<MetablobTagsPane> makeMetablobTagsPane(QObject *owner)
    {
        Q_UNUSED(owner);
        return nullptr;
    }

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

    // Files or the chart's media entries for the history or the media
    // import panel, with the message at the panel's top; the person is
    // the proposed chart (none: the user picks it). Each answers whether
    // the panel opened.
    struct CopyRequest
    {
        QString message;
        QStringList filePaths;
        QList<CorvanPatientMedia> patientMedia;
        std::optional<CorvanPerson> person;
    };
    virtual bool openHistoryImportPanel(const CopyRequest &request)
    {
        Q_UNUSED(request);
        return false;
    }
    virtual bool openMediaImportPanel(const CopyRequest &request)
    {
        Q_UNUSED(request);
        return false;
    }
    // The per-language names of a grouping (none: an empty window), as a
    // sheet on the window.
    virtual void showGroupingNamesPanel(QWidget *window, const std::optional<CorvanGrouping> &grouping)
    {
        Q_UNUSED(window);
        Q_UNUSED(grouping);
    }
};
