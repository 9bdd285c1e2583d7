#pragma once

#include <QString>

// Where a contact card opened to mend one value of a record puts the caret:
// the value a check found missing, so that the user types it at once.
struct ContactCardFocus
{
    enum Target {
        FirstField, // the card's first field, as any card opened for editing
        Birthday,
        Address,
        Phone,
        Npi, // on "Other Info" (referrers, locations)
        SignatureOnFile, // on "Other Info" (persons)
    };

    Target target = FirstField;
    // Address and phone: the detail's address-book label (kABWorkLabel,
    // kABHomeLabel); a card without one gets a new row with it, unless
    // firstStandsIn lets the first row of any label stand in.
    QString label;
    bool firstStandsIn = false;
    // Address: the field (0 street, 1 city, 2 state, 3 postal code), or -1
    // for the first of them left empty.
    int addressField = -1;
};
