/*
 * Builds printout templates in memory, each a pair of file bytes and file name, along with the
 * property list that serves as their catalogue. Letter and receipt are RTF assembled as byte
 * strings, with merge tokens written $:key:$. Statement, treatment plan, day sheet and fee
 * schedule are Word documents: small helpers return XML fragments, a template function joins them
 * into a body, and wordDocument packs that body into an archive. Text is escaped at the innermost
 * helper, so fragments are joined as they are and must not be escaped again. The functions share
 * no state and can be called in any order.
 */
#include "SampleTemplates.h"

#include "documents/OfficeArchive.h"
#include "documents/RtfText.h"
#include "support/PropertyList.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

namespace {

// For plain text only. RTF commands such as \line have to stay outside this call, because escaping
// their backslash would make them print as text; callers therefore join escaped text and raw
// commands piece by piece.
QByteArray rtfText(const QString &text)
{
    return RtfText::escaped(text, 1);
}

// A one-page RTF document: the practice's name as heading, then each
// paragraph as written (tokens and RTF commands pass unescaped).
QByteArray rtfDocument(const QString &practiceName, const QList<QByteArray> &paragraphs)
{
    // Paper and margins are in twips, 1440 to the inch: 12240 by 15840 is 8.5 by 11 inches with
    // one-inch margins. Font sizes are in half-points, so fs22 is 11 pt and the fs30 heading 15
    // pt. The space after fs30 ends the command and does not print.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
                     "{\\fonttbl{\\f0\\fswiss Helvetica;}}"
                     "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"
                     "\\f0\\fs22\n"
                     "{\\pard\\qc\\b\\fs30 "
                     + rtfText(practiceName) + "\\par}\n";
    // Each paragraph sits in a group of its own, so an alignment or bold set in one, such as the
    // \qr of a date line, ends with it. The sa160 leaves 8 pt below.
    for (const QByteArray &paragraph : paragraphs)
        rtf += "{\\pard\\sa160 " + paragraph + "\\par}\n";
    return rtf + "}\n";
}

// The space at the end of the first literal separates the two attributes once the literals are
// joined. The prefixes w and r must be bound here for the body's w: elements to be well-formed.
constexpr char WordNamespaces[] =
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// Turns &, <, > and the double quote into entities, so a practice called "A & B" becomes "A &amp;
// B" and leaves the XML well-formed.
QString xmlText(const QString &text)
{
    return text.toHtmlEscaped();
}

// Takes plain text and escapes it itself. The xml:space attribute keeps spaces at the ends of a
// run, which the callers rely on for labels like "Total: " and for the single-space runs between
// two fields.
QString wordRun(const QString &text, bool bold = false)
{
    // Both values go into one arg call, which replaces in a single pass. With chained calls, a
    // "%2" inside the first value would be taken for a placeholder.
    return QStringLiteral(R"(<w:r>%1<w:t xml:space="preserve">%2</w:t></w:r>)")
        .arg(bold ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString(), xmlText(text));
}

// A merge field as a word processor writes «key» in a field of its own.
QString wordField(const QString &key)
{
    // The one argument fills both places of %1, the field instruction and the visible text. The
    // key is not escaped, so it must hold no XML special characters.
    return QStringLiteral(
               R"(<w:fldSimple w:instr=" MERGEFIELD %1 "><w:r><w:t>«%1»</w:t></w:r></w:fldSimple>)")
        .arg(key);
}

// The content must be finished XML from wordRun or wordField, since it is inserted unescaped. A
// null justification leaves out the paragraph properties altogether.
QString wordParagraph(const QString &content, const char *justification = nullptr)
{
    const QString properties =
        justification
            ? QStringLiteral(R"(<w:pPr><w:jc w:val="%1"/></w:pPr>)").arg(QLatin1String(justification))
            : QString();
    return QStringLiteral("<w:p>%1%2</w:p>").arg(properties, content);
}

// The table the merge fills with its rows from the first cell on; its one
// row of empty cells is copied for every row of the data.
QString wordTable(int columns)
{
    // A width of type pct counts fiftieths of a percent, so 5000 is the full text width.
    QString xml =
        QStringLiteral(R"(<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/><w:tblBorders>)"
                       R"(<w:top w:val="single" w:sz="4"/><w:bottom w:val="single" w:sz="4"/>)"
                       R"(<w:insideH w:val="single" w:sz="2"/></w:tblBorders></w:tblPr><w:tblGrid>)");
    // The grid and the cells share 9000 twips by whole-number division: 4 columns get 2250 each, 3
    // get 3000, 1 gets 9000. Both loops must use the same count and width to describe the same
    // table.
    for (int column = 0; column < columns; ++column)
        xml += QStringLiteral(R"(<w:gridCol w:w="%1"/>)").arg(9000 / columns);
    xml += QStringLiteral("</w:tblGrid><w:tr>");
    // Word expects at least one paragraph in a cell, hence the empty w:p.
    for (int column = 0; column < columns; ++column)
        xml += QStringLiteral(R"(<w:tc><w:tcPr><w:tcW w:w="%1" w:type="dxa"/></w:tcPr><w:p/></w:tc>)")
                   .arg(9000 / columns);
    return xml + QStringLiteral("</w:tr></w:tbl>");
}

// The bytes have to be UTF-8 as the declaration says; the « and » of the merge fields are not
// ASCII.
QByteArray xmlPart(const QString &body)
{
    return (QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") + body).toUtf8();
}

// Packs a body into the three parts a minimal Word file needs: content types, package
// relationships and the document. If anything fails, the result has the file name but empty data,
// which is the caller's only sign of failure.
SampleTemplate wordDocument(const QString &body, const QString &fileName)
{
    OfficeArchive archive;
    archive.setMember(
        QStringLiteral("[Content_Types].xml"),
        xmlPart(QStringLiteral(
            R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
            R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
            R"(<Default Extension="xml" ContentType="application/xml"/>)"
            R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
            R"(</Types>)")));
    // The target must name the member stored below, word/document.xml, and so must the override in
    // the content types; renaming the part means changing all three.
    archive.setMember(
        QStringLiteral("_rels/.rels"),
        xmlPart(QStringLiteral(
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
            R"(</Relationships>)")));
    archive.setMember(QStringLiteral("word/document.xml"),
                      xmlPart(QStringLiteral(R"(<w:document %1><w:body>%2<w:sectPr>)"
                                             R"(<w:pgSz w:w="12240" w:h="15840"/>)"
                                             R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" )"
                                             R"(w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>)"
                                             R"(</w:sectPr></w:body></w:document>)")
                                  .arg(QLatin1String(WordNamespaces), body)));
    // The archive is written to a file only; the sample keeps its bytes.
    QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    QFile file(path);
    // The order matters: the folder must exist before the archive is written into it, and the file
    // before it is opened.
    if (!folder.isValid() || !archive.write(path) || !file.open(QIODevice::ReadOnly))
        return {QByteArray(), fileName};
    // The bytes are read before the locals go. The file, declared after the folder, is destroyed
    // first and so is closed before the folder is removed.
    return {file.readAll(), fileName};
}

QString practiceHeading(const QString &practiceName)
{
    return wordParagraph(wordRun(practiceName, true), "center")
           + wordParagraph(wordField(QStringLiteral("dateToday_long")), "right");
}

// The prefix selects whose data is merged: "patient" yields keys such as patient_nameFirst and
// patient_address_city.
QString patientBlock(const QString &prefix)
{
    const auto field = [&prefix](const char *key) { return wordField(prefix + QLatin1String(key)); };
    return wordParagraph(field("_nameFirst") + wordRun(QStringLiteral(" ")) + field("_nameLast"))
           + wordParagraph(field("_address_street"))
           + wordParagraph(field("_address_city") + wordRun(QStringLiteral(" ")) + field("_address_state")
                           + wordRun(QStringLiteral("  ")) + field("_address_postalCode"));
}

} // namespace

// Unlike the other templates, the address here uses person_ keys, not patient_ ones. Fixed wording
// goes through rtfText, while tokens and layout commands are joined on raw.
SampleTemplate SamplePatientLetterRtf(const QString &practiceName)
{
    return {
        rtfDocument(practiceName,
                    {"\\qr $:dateToday_long:$",
                     "$:person_nameFirst:$ $:person_nameLast:$\\line $:person_address_street:$\\line "
                     "$:person_address_city:$ $:person_address_state:$  $:person_address_postalCode:$",
                     "Dear $:person_nameFirst:$ $:person_nameLast:$,",
                     rtfText(QStringLiteral(
                         "Thank you for choosing our office. This letter confirms the treatment we "
                         "discussed at your last visit. Please call us if you have any question or "
                         "wish to change your appointment.")),
                     rtfText(QStringLiteral("Your dentist: ")) + "$:doctor_nameFirst:$ $:doctor_nameLast:$",
                     rtfText(QStringLiteral("Kind regards,")) + "\\line\\line "
                         + rtfText(QStringLiteral("The team of ")) + rtfText(practiceName)}),
        QStringLiteral("Letter to the patient.rtf")};
}

SampleTemplate SampleReceiptRtf(const QString &practiceName)
{
    return {
        rtfDocument(practiceName,
                    {"{\\b " + rtfText(QStringLiteral("Receipt")) + "}\\line $:dateToday_long:$",
                     rtfText(QStringLiteral("Patient: ")) + "$:patient_nameFirst:$ $:patient_nameLast:$",
                     rtfText(QStringLiteral("Date: ")) + "$:patientTransaction_date_long:$",
                     // A receipt is printed for money received (a payment or a
                     // credit, stored negative): what was received, as a positive
                     // amount, and how.
                     rtfText(QStringLiteral("Paid by: ")) + "$:patientTransaction_transactionType_string:$",
                     rtfText(QStringLiteral("Amount received: "))
                         + "$:patientTransaction_totalAmountReceivedCalculated_money:$",
                     rtfText(QStringLiteral("Provider: ")) + "$:doctor_nameFirst:$ $:doctor_nameLast:$",
                     rtfText(QStringLiteral("Thank you for your visit."))}),
        QStringLiteral("Receipt.rtf")};
}

// The practice name and labels are escaped inside wordRun, so the body reaches wordDocument as
// ready XML.
SampleTemplate SampleStatementDocx(const QString &practiceName)
{
    const QString body = practiceHeading(practiceName) + patientBlock(QStringLiteral("patient"))
                         + wordParagraph(wordRun(QStringLiteral("Statement of account"), true)) + wordTable(4)
                         + wordParagraph(wordRun(QStringLiteral("Total charges: "))
                                         + wordField(QStringLiteral("totalCharges_money")))
                         // The sum of the rows below zero, as the table's
                         // "Total Paid" shows it: a positive amount.
                         + wordParagraph(wordRun(QStringLiteral("Total paid: "))
                                         + wordField(QStringLiteral("totalPayments_money_negated")))
                         + wordParagraph(wordRun(QStringLiteral("Balance: "), true)
                                         + wordField(QStringLiteral("balance_money")))
                         + wordParagraph(wordRun(QStringLiteral("Thank you for your payment.")));
    return wordDocument(body, QStringLiteral("Statement.docx"));
}

// Combines three key families: patient_ for the address, doctor_ for the proposer, and quote_ for
// the total and the expiry date.
SampleTemplate SampleTreatmentPlanDocx(const QString &practiceName)
{
    const QString body =
        practiceHeading(practiceName) + patientBlock(QStringLiteral("patient"))
        + wordParagraph(wordRun(QStringLiteral("Treatment plan"), true))
        + wordParagraph(wordRun(QStringLiteral("Proposed by: "))
                        + wordField(QStringLiteral("doctor_nameFirst")) + wordRun(QStringLiteral(" "))
                        + wordField(QStringLiteral("doctor_nameLast")))
        + wordTable(4)
        + wordParagraph(wordRun(QStringLiteral("Total: "), true)
                        + wordField(QStringLiteral("quote_grandTotalCalculated_money")))
        + wordParagraph(wordRun(QStringLiteral("This plan is valid until "))
                        + wordField(QStringLiteral("quote_expires_long")) + wordRun(QStringLiteral(".")));
    return wordDocument(body, QStringLiteral("Treatment plan.docx"));
}

SampleTemplate SampleDaySheetDocx(const QString &practiceName)
{
    // One column in the table: the merge adds a column for each one the
    // person chooses to print.
    const QString body = practiceHeading(practiceName)
                         + wordParagraph(wordRun(QStringLiteral("Appointments"), true))
                         + wordParagraph(wordField(QStringLiteral("dateRange"))) + wordTable(1);
    return wordDocument(body, QStringLiteral("Day sheet.docx"));
}

// Has no patient block; the list's name stands above a three-column table and the tax text has a
// paragraph to itself below.
SampleTemplate SamplePriceListDocx(const QString &practiceName)
{
    const QString body =
        practiceHeading(practiceName)
        + wordParagraph(wordRun(QStringLiteral("Fees: "), true) + wordField(QStringLiteral("priceList_name")))
        + wordTable(3) + wordParagraph(wordField(QStringLiteral("taxString")));
    return wordDocument(body, QStringLiteral("Fee schedule.docx"));
}

// The template list is left empty, so the catalogue carries just the version. If serializing
// fails, the result is an empty byte array rather than an error.
QByteArray SampleTemplateCatalogue(const QString &applicationVersion)
{
    const QVariantMap catalogue {
        {QStringLiteral("default_max_application_version"), applicationVersion},
        {QStringLiteral("templates"), QVariantList()},
    };
    return PropertyList::serialize(catalogue, PropertyList::Format::Xml).value_or(QByteArray());
}
