/*
 * Holds the process-wide source in one weak pointer that the static accessors share.
 */
#include "ui/DataLayerSource.h"

#include <QPointer>

namespace {
QPointer<DataLayerSource> &sharedSource()
{
    // QPointer clears itself when its object is destroyed, so readers get null, not a dangling
    // pointer.
    static QPointer<DataLayerSource> source;
    return source;
}
} // namespace

DataLayerSource::DataLayerSource(QObject *parent)
    : QObject(parent)
{ }

DataLayerSource::~DataLayerSource() = default;

DataLayerSource *DataLayerSource::sharedInstance()
{
    return sharedSource().data();
}

void DataLayerSource::setSharedInstance(DataLayerSource *source)
{
    sharedSource() = source;
}
