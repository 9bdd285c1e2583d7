#pragma once

#include <QByteArray>
#include <QString>

// The office's own merge templates of the sample practice, written here:
// a letter to a patient and a receipt as RTF with "$:key:$" tokens, and a
// statement, a treatment plan, a day sheet and a fee schedule as Word documents with merge fields and
// the table the merge fills with the rows. Also the template catalogue the
// practice record keeps, without downloadable entries but current for this
// version of the program, so that the office's own templates may be merged.
struct SampleTemplate
{
    QByteArray data;
    QString fileName;
};

SampleTemplate SamplePatientLetterRtf(const QString &practiceName);
SampleTemplate SampleReceiptRtf(const QString &practiceName);
// Empty data when the document could not be written.
SampleTemplate SampleStatementDocx(const QString &practiceName);
SampleTemplate SampleTreatmentPlanDocx(const QString &practiceName);
// The list of a day's appointments, printed from the calendar.
SampleTemplate SampleDaySheetDocx(const QString &practiceName);
// A price list with its fees, printed from the price lists.
SampleTemplate SamplePriceListDocx(const QString &practiceName);
QByteArray SampleTemplateCatalogue(const QString &applicationVersion);
