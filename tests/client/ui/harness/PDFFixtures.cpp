/*
 * Writes small text PDFs with Qt and runs command-line tools, handing back what they print.
 */
#include "PDFFixtures.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <gtest/gtest.h>

namespace CorvanTest {

void writeTextPDF(const QString &path, const QStringList &texts)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(24);
    painter.setFont(font);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The writer starts on a first page, so three texts need two new ones; an empty list still
        // leaves one blank page.
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(200, 600), texts[i]);
    }
}

QString runPDFTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that does not start or takes over 30 seconds fails here, but the function still goes
    // on to return its output.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace CorvanTest
