#pragma once

class QLabel;
class QWidget;

// A label that shows its text as plain text: names and notes come from
// records, and a label would otherwise render the HTML found in them.
QLabel *plainLabel(QWidget *parent);
// The same in bold: a title or a heading.
QLabel *boldLabel(QWidget *parent);
