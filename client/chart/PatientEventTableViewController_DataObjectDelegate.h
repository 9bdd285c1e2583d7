#pragma once

class PatientEventTableViewController_DataObject;

// What a history row tells its list; the list (a QObject) implements it and
// is held weakly.
class PatientEventTableViewController_DataObjectDelegate
{
public:
    // The row's displayed page size changed: its height must be measured
    // again.
    virtual void dataObjectNoteSizeDidUpdate(PatientEventTableViewController_DataObject *dataObject) = 0;
    // The row started or stopped downloading its note.
    virtual void
    dataObjectDownloadingStateDidChange(PatientEventTableViewController_DataObject *dataObject) = 0;

protected:
    ~PatientEventTableViewController_DataObjectDelegate() = default;
};
