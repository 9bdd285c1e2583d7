/*
 * Reads a line's characters from whichever of the two alternatives the variant holds.
 */
#include "contacts/ContactDetailTableViewController_DataObject.h"

QString ContactDetailTableViewController_DataObject::plainText() const
{
    if (const auto *text = std::get_if<QString>(&infoString))
        return *text;
    return std::get<AttributedString>(infoString).string();
}
