#pragma once

#include "uilists/Predicate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <span>

class LocalizedStrings;

// One field of the custom patient query: what the rule editor offers in its
// left-hand menu and what a condition on it reads.
//
// A condition names its field by keyPath, a short identifier ("nameLast",
// "city"); the compiler looks it up here and takes the tables and columns
// from this table alone, so nothing a rule carries is ever written into a
// statement. The texts below are constants of the program.
struct PredicateEditorKeyPathObject
{
    // What the value on the right of a condition is.
    enum class ValueKind {
        Text, // typed text
        Date, // a calendar day from the date control
        RowID, // a row ID chosen in a menu of rows
    };
    // The menus of rows the menu fields choose from.
    enum class Menu { None, Diagnoses, Products, Referrers };

    const char *keyPath;
    // The catalogue key of the menu title.
    const char *labelKey;
    // What a condition selects from: a table, or a sub-select with the alias
    // t1.
    const char *tableString;
    // What it selects: the person's row ID, as "row_id" or "... AS row_id".
    const char *targetColumnString;
    // What the value is compared with.
    const char *compareColumnString;
    ValueKind valueKind;
    Menu menu;
    // The tables the condition reads, besides those of every person search:
    // the live list runs again when one of them changes.
    const char *const *readTables;
    // The editor's row template (1 to 12) that offers the field.
    int templateNumber;

    QString localizedLabel(const LocalizedStrings *strings) const;
    QStringList readTableNames() const;
    // Whether a condition on the field may use the operator: the plain
    // comparisons for every field, the text operators for text fields.
    bool valueKindOffers(int operatorCode) const;

    // Every field, in the order of the left-hand menu.
    static std::span<const PredicateEditorKeyPathObject> allFields();
    // The field of a key path; null for any other text.
    static const PredicateEditorKeyPathObject *fieldWithKeyPath(const QString &keyPath);
    // The operators a field of that kind offers, in menu order.
    static QList<Predicate::Operator> operatorsForField(const PredicateEditorKeyPathObject &field);
    // The catalogue key of an operator's title ("beginsWithPredicateOperatorType").
    static QString operatorLabelKey(int operatorCode);
};
