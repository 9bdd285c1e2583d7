#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// A group of the address book: a name and its members' UIDs.
struct ABGroup
{
    QString uid;
    QString name;
    QStringList memberUIDs;
    QVariantMap customProperties;
    friend bool operator==(const ABGroup &, const ABGroup &) = default;
};
