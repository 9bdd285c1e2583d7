#pragma once

#include <QString>

// One column of a list's table: what it shows (a key path of the row
// objects) under which title.
struct KRTableColumn
{
    QString identifier;
    QString title;
    QString keyPath;
};
