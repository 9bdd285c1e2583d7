#pragma once

class MetablobDataObject;

// Told of every visible change of a media item view model (each new
// imageVersion). A delegate is a QObject that also derives from this class;
// the view model holds it weakly.
class MetablobDataObjectDelegate
{
public:
    virtual void metablobDataObjectDidUpdate(MetablobDataObject *dataObject) = 0;

protected:
    ~MetablobDataObjectDelegate() = default;
};
