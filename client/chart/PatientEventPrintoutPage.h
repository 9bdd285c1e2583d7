#pragma once

#include "ui/TextFieldAdditions.h"

#include <QSizeF>
#include <QString>
#include <QtGlobal>

// One printed page of a history event. Plain data, so that the pages can be
// drawn on any thread once they are made.
struct PatientEventPrintoutPage
{
    qint64 eventRowID = 0;
    QString dateStaffLocation; // date, staff member, location: up to three lines
    QString createdModified; // the creation line, empty for none
    QString bodyText; // a text page's share of the transcription
    // A PDF page: its one-page file, the rotation to print it with (degrees,
    // a multiple of 90) and its size once turned.
    QString pdfPagePath;
    int pdfRotation = 0;
    QSizeF pdfPageSize;
    QString pageNumber; // "1 of 3"; empty on a page of its own
    // How each region's text is drawn: the look of the page template's field
    // that shows it (PatientEventPageFields).
    TextFieldAdditions::TextAttributes dateHeaderAttributes;
    TextFieldAdditions::TextAttributes createdHeaderAttributes;
    TextFieldAdditions::TextAttributes bodyAttributes;
    TextFieldAdditions::TextAttributes pageNumberAttributes;
    bool isPDFPage() const { return !pdfPagePath.isEmpty(); }
};
