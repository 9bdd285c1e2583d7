#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct XmlDocument;

// The edits of a Word (WordprocessingML) document part that the merges make.
namespace WordDocument {

// The merge field's name of a field instruction such as
// ' MERGEFIELD  patient_nameLast \* MERGEFORMAT ', quotes removed; empty
// when the instruction is no merge field.
QString mergeFieldName(const QString &instruction);

// Replaces every merge field (simple and complex) whose name the values
// hold by the value as text in the field's formatting, line breaks as
// breaks and tabs as tabs; a field the values lack stays as it is. Answers
// the number of fields replaced and adds the names left to `unknown`.
int mergeFields(XmlDocument &part, const QHash<QString, QString> &values, QStringList *unknown = nullptr);

// Removes the mail-merge settings (the data source link) from the settings
// part, so that the merged document opens as a plain document.
void removeMailMergeSettings(XmlDocument &settings);

// Fills the table of that number (1 is the first table of the main text)
// with the rows, from its first cell: the table gets columns on the right
// and rows at the bottom as needed, copied from its last column and row;
// its width becomes 100 per cent of the page; each line of a cell's text
// becomes a paragraph of the cell in the cell's first paragraph and run
// formatting; a run without a font size gets the default size (at least 8
// points). Cells and rows the data does not reach keep what they hold.
// False when there is no such table.
bool fillTable(XmlDocument &document, int tableNumber, const QList<QStringList> &rows, int defaultFontSize);

} // namespace WordDocument
