/*
 * Builds Word and Pages templates from strings of XML packed by OfficeArchive, and turns the
 * reader process's output back into values a test can compare. The field, run and table helpers
 * return body XML that callers join and hand to writeDocx(), which adds the package parts around
 * it; writePages() does the same from plain lines. readDocuments() runs the reader once for a list
 * of paths and pairs results with paths by position alone. The template helpers escape nothing, so
 * text with & or < has to arrive already escaped.
 */
#pragma once

// Small templates made by the tests themselves, and the independent reader
// that reads merged files back (Python's zipfile and xml modules, run as a
// separate process).

#include "documents/OfficeArchive.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace DocumentFixtures {

// The space at the end of the first literal keeps the two declarations apart. The parts in
// writeDocx() that use w: or r: put this string in their root element, since an undeclared prefix
// would make them unreadable to a namespace-aware parser.
inline const char *wordNamespaces()
{
    return R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
}

// A simple merge field, as Word writes «key» in a field of its own.
inline QString simpleField(const QString &key, const QString &runProperties = QString())
{
    // Both values go in with one arg() call, so a "%2" inside the key is not taken for a marker.
    // The key stands in the instruction and in the shown text, which is why a field the merge
    // leaves alone reads back as «key».
    return QStringLiteral(
               R"(<w:fldSimple w:instr=" MERGEFIELD %1 "><w:r>%2<w:t>«%1»</w:t></w:r></w:fldSimple>)")
        .arg(key, runProperties);
}

// A complex merge field spread over runs, the instruction itself split.
inline QString complexField(const QString &key, const QString &runProperties = QString())
{
    // The half is rounded down: "person_nameLast" has 15 characters, so the runs get "person_" and
    // "nameLast". The key can only be found by joining the instruction runs first.
    const QString half = key.left(key.size() / 2), rest = key.mid(key.size() / 2);
    // The order begin, instruction, separate, result, end is what makes these runs one field. No
    // space stands between %1 and the end of its run, as that would break the key in two once the
    // runs are joined.
    return QStringLiteral(R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
                          R"(<w:r><w:instrText xml:space="preserve"> MERGEFIELD %1</w:instrText></w:r>)"
                          R"(<w:r><w:instrText>%2 \* MERGEFORMAT </w:instrText></w:r>)"
                          R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)"
                          R"(<w:r>%3<w:t>«%4»</w:t></w:r>)"
                          R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)")
        .arg(half, rest, runProperties, key);
}

inline QString paragraph(const QString &content)
{
    return QStringLiteral("<w:p>%1</w:p>").arg(content);
}

inline QString textRun(const QString &text)
{
    // Without xml:space="preserve" a reader may drop the blanks at the ends, and "Dear " would run
    // into the field after it.
    return QStringLiteral(R"(<w:r><w:t xml:space="preserve">%1</w:t></w:r>)").arg(text);
}

// A table of the given rows of cell texts, with a grid of equal columns.
inline QString table(const QList<QStringList> &rows, bool withSize = false)
{
    // The width starts out as type auto, so a test that finds another type afterwards knows the
    // merge set it.
    QString xml = QStringLiteral(
        R"(<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid>)");
    // value(0) gives an empty row when there are no rows, where at(0) would fail. Only the first
    // row counts for the grid.
    for (qsizetype c = 0; c < rows.value(0).size(); ++c)
        xml += QStringLiteral(R"(<w:gridCol w:w="3000"/>)");
    xml += QStringLiteral("</w:tblGrid>");
    for (const QStringList &row : rows) {
        xml += QStringLiteral("<w:tr>");
        for (const QString &cell : row) {
            // w:sz counts half points, so 20 means 10 points. Without it the cell has no run
            // properties at all, which lets a test see a default size being added.
            const QString size =
                withSize ? QStringLiteral(R"(<w:rPr><w:sz w:val="20"/></w:rPr>)") : QString();
            xml +=
                QStringLiteral(
                    R"(<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr><w:p><w:r>%1<w:t>%2</w:t></w:r></w:p></w:tc>)")
                    .arg(size, cell);
        }
        xml += QStringLiteral("</w:tr>");
    }
    return xml + QStringLiteral("</w:tbl>");
}

// A Word document whose body is the given XML, saved as a mail-merge main
// document linked to a data source on someone else's disk.
inline bool writeDocx(const QString &path, const QString &body, const QString &header = QString())
{
    OfficeArchive archive;
    // The Override entries name the parts with a type of their own, header1.xml among them, so the
    // header part has to be written even when the caller gives no header.
    archive.setMember(
        QStringLiteral("[Content_Types].xml"),
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
        R"(<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>)"
        R"(<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>)"
        R"(</Types>)");
    archive.setMember(
        QStringLiteral("_rels/.rels"),
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
        R"(</Relationships>)");
    archive.setMember(
        QStringLiteral("word/_rels/document.xml.rels"),
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)"
        R"(</Relationships>)");
    // Relationship ids are local to their part: this rId1 is the one that w:dataSource in
    // settings.xml refers to, not the rId1 of document.xml.
    archive.setMember(
        QStringLiteral("word/_rels/settings.xml.rels"),
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/mailMergeSource" Target="file:///Users/someone/data.csv" TargetMode="External"/>)"
        R"(</Relationships>)");
    archive.setMember(
        QStringLiteral("word/settings.xml"),
        QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:settings %1>)"
                       R"(<w:zoom w:percent="100"/><w:mailMerge><w:mainDocumentType w:val="formLetters"/>)"
                       R"(<w:dataSource r:id="rId1"/></w:mailMerge></w:settings>)")
            .arg(QLatin1String(wordNamespaces()))
            .toUtf8());
    // A header has to hold at least one block, so an empty argument becomes an empty paragraph.
    archive.setMember(
        QStringLiteral("word/header1.xml"),
        QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:hdr %1>%2</w:hdr>)")
            .arg(QLatin1String(wordNamespaces()), header.isEmpty() ? paragraph(QString()) : header)
            .toUtf8());
    archive.setMember(QStringLiteral("word/document.xml"),
                      QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                     R"(<w:document %1><w:body>%2<w:sectPr/></w:body></w:document>)")
                          .arg(QLatin1String(wordNamespaces()), body)
                          .toUtf8());
    return archive.write(path);
}

// A Pages '09 document: "index.xml" with one paragraph per line, and a
// preview that a merge carries over.
inline bool writePages(const QString &path, const QStringList &paragraphs)
{
    QString body;
    for (const QString &line : paragraphs)
        body += QStringLiteral("<sf:p sf:style=\"body\">%1</sf:p>").arg(line);
    OfficeArchive archive;
    archive.setMember(QStringLiteral("index.xml"),
                      QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                     R"(<sl:document xmlns:sl="http://developer.apple.com/namespaces/sl" )"
                                     R"(xmlns:sf="http://developer.apple.com/namespaces/sf"><sf:text-body>%1)"
                                     R"(</sf:text-body></sl:document>)")
                          .arg(body)
                          .toUtf8());
    // The length counts the byte 0x89 and the 11 characters after it. That byte is not valid UTF-8
    // here, so a copy made by way of text would not come out the same.
    archive.setMember(QStringLiteral("QuickLook/Thumbnail.png"), QByteArray("\x89PNG preview", 12));
    return archive.write(path);
}

// The defaults describe a document that was not read: not well-formed, and counts of -1, which no
// real count can equal.
struct ReadDocument
{
    bool wellFormed = false;
    QStringList problems;
    QString text;
    int mergeFields = -1;
    int tokens = -1;
};

// Every file read by the independent reader.
inline QList<ReadDocument> readDocuments(const QStringList &paths)
{
    QProcess reader;
    reader.start(QStringLiteral(CORVAN_SYSTEM_PYTHON3),
                 QStringList {QStringLiteral(CORVAN_DOCUMENT_READER)} + paths);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a list. The exit code is looked at only once the process has ended within the 60
    // seconds.
    const bool finished = reader.waitForFinished(60000);
    EXPECT_TRUE(finished && reader.exitCode() == 0) << reader.readAllStandardError().toStdString();
    QList<ReadDocument> documents;
    // One JSON object is expected per line. JSON escapes line breaks inside strings, so the split
    // cannot cut a text in two; the empty piece after the last line break is skipped.
    for (const QByteArray &line : reader.readAllStandardOutput().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // A line that is not JSON gives an empty object, and so a record that is not well-formed,
        // with no text and counts of 0.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        ReadDocument document;
        document.wellFormed = object.value(QLatin1String("wellFormed")).toBool();
        for (const auto &problem : object.value(QLatin1String("problems")).toArray())
            document.problems.append(problem.toString());
        document.text = object.value(QLatin1String("text")).toString();
        document.mergeFields = object.value(QLatin1String("mergeFields")).toInt();
        document.tokens = object.value(QLatin1String("tokens")).toInt();
        documents.append(document);
    }
    EXPECT_EQ(documents.size(), paths.size());
    // Padding to the number of paths lets callers use first() or an index even after the reader
    // failed.
    while (documents.size() < paths.size())
        documents.append(ReadDocument());
    return documents;
}

inline ReadDocument readDocument(const QString &path)
{
    return readDocuments({path}).first();
}

} // namespace DocumentFixtures
