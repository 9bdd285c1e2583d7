#pragma once

// PDFs the tests write and read back: pages of text written with QPdfWriter,
// and the PDF tools (qpdf, pdfinfo, pdftotext) run on the results.

#include <QString>
#include <QStringList>

namespace CorvanTest {

// A PDF of A5 pages, one per text, each text large on its page.
void writeTextPDF(const QString &path, const QStringList &texts);
// Runs a tool of the PDF utilities (a failure fails the test); its standard
// output.
QString runPDFTool(const QString &program, const QStringList &arguments);

} // namespace CorvanTest
