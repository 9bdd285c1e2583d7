#pragma once

#include <QString>

#include <initializer_list>

class KRTableViewController;
class LocalizedStrings;

// A list's column named by keys: its identifier, the catalogue key of its
// title and the key path of the row's text it shows.
struct TitledColumn
{
    const char *identifier;
    const char *titleKey;
    const char *keyPath;
};

// Sets the list's columns with their titles in the language; false, with
// nothing set, without a table or a catalogue.
bool setTitledColumns(KRTableViewController *list, const LocalizedStrings *strings,
                      const QString &languageCode, std::initializer_list<TitledColumn> columns);
