#pragma once

#include "ui/DataLayerSource.h"

#include <QObject>
#include <QString>

// What a connection-aware object reports to whoever watches it: its mirrors
// and its language. Owned by the object (a child of its QObject).
class ConnectionNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void queriesInstanceChanged();
    void blobManagerInstanceChanged();
    void connectionFlagChanged(DataLayerSource::Flag flag, bool value);
    void currentLanguageCodeChanged(const QString &languageCode);
};
