#pragma once

#include "interchange/ABPerson.h"

#include <QByteArray>

// A contact of the system's contact store. The store keeps its people in
// the address book's folder of cards, so a contact is a person read from
// there, with the small picture the store keeps beside the full one.
struct CNContact
{
    ABPerson person;
    QByteArray thumbnailImageData; // empty for none
};
