#pragma once

#include "uistrings/AttributedString.h"

#include <QString>

#include <variant>

// One line of the detail table: plain text (phones, addresses) or text with
// links (e-mail addresses, websites). Rows keep no identity between
// renderings.
struct ContactDetailTableViewController_DataObject
{
    std::variant<QString, AttributedString> infoString;

    // The line's characters, without attributes.
    QString plainText() const;
};
