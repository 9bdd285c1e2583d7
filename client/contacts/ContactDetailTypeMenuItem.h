#pragma once

#include <QList>
#include <QString>

// One entry of a detail type menu: a vocabulary type (its code as tag), a
// custom type name in use (tag above 1000), the null item (tag 0) or a
// separator.
struct ContactDetailTypeMenuItem
{
    QString title;
    qint64 tag = 0;
    bool isSeparator = false;

    bool operator==(const ContactDetailTypeMenuItem &) const = default;
};
using ContactDetailTypeMenu = QList<ContactDetailTypeMenuItem>;
