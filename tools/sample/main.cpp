// corvan_sample_practice: fills an empty practice database with the sample
// practice of the client's sample-data mode (make-sample-package runs it on
// a server of its own and then lets the server utility write the package).
//
//   corvan_sample_practice --server HOST[:PORT] [--database NAME] [--user NAME] [--patients N]
//                          [--days N] [--documents N] [--seed N] [--date YYYY-MM-DD]
//                          [--sample-user NAME]
//
// The sample staff member's password is read from the environment variable
// CORVAN_SAMPLE_PASSWORD (default "tesmir"), so that it shows in no process
// list. Exit status 0 when the practice was stored, 1 otherwise.

#include "SamplePractice.h"

#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPracticeData.h"
#include "support/QDError.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "ERROR: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing the documents needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A name in a script the fonts cannot shape still prints; the font
    // database's note about it for every such name is noise here.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.fonts.warning=false");
    // The uploads pass through a blob cache, which is thrown away.
    QTemporaryDir cache;
    if (!cache.isValid())
        return fail(QStringLiteral("no temporary folder for the blob cache"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));

    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvan_sample_practice"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fills an empty practice database with the sample practice."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("The server, HOST[:PORT]."),
                                    QStringLiteral("server"));
    const QCommandLineOption databaseName(QStringLiteral("database"),
                                          QStringLiteral("The practice database (default corvan)."),
                                          QStringLiteral("name"), QStringLiteral("corvan"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("The database role (default corvan)."),
                                  QStringLiteral("name"), QStringLiteral("corvan"));
    const QCommandLineOption patients(QStringLiteral("patients"), QStringLiteral("Patients (default 300)."),
                                      QStringLiteral("count"), QStringLiteral("300"));
    const QCommandLineOption days(QStringLiteral("days"),
                                  QStringLiteral("Days of past visits before the day (default 30)."),
                                  QStringLiteral("count"), QStringLiteral("30"));
    const QCommandLineOption documents(QStringLiteral("documents"),
                                       QStringLiteral("Charts with a letter and a photograph (default 12)."),
                                       QStringLiteral("count"), QStringLiteral("12"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed (default 1)."),
                                  QStringLiteral("number"), QStringLiteral("1"));
    const QCommandLineOption date(QStringLiteral("date"),
                                  QStringLiteral("The day the practice is made (default today)."),
                                  QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption sampleUser(
        QStringLiteral("sample-user"),
        QStringLiteral("The staff login of the sample-data mode (default demo)."), QStringLiteral("name"),
        QStringLiteral("demo"));
    parser.addOptions({server, databaseName, user, patients, days, documents, seed, date, sampleUser});
    parser.process(application);

    if (!parser.isSet(server))
        return fail(QStringLiteral("--server is required"));
    SamplePracticeOptions options;
    bool ok[4] = {};
    options.patients = parser.value(patients).toInt(&ok[0]);
    options.days = parser.value(days).toInt(&ok[1]);
    options.documents = parser.value(documents).toInt(&ok[2]);
    options.seed = parser.value(seed).toULongLong(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || options.patients < 1 || options.days < 1
        || options.documents < 0)
        return fail(
            QStringLiteral("--patients and --days must be positive numbers, --documents and --seed numbers"));
    if (parser.isSet(date)) {
        options.today = QDate::fromString(parser.value(date), Qt::ISODate);
        if (!options.today.isValid())
            return fail(QStringLiteral("--date must be YYYY-MM-DD"));
    }
    options.sampleUserName = parser.value(sampleUser);
    options.applicationVersion = QStringLiteral(CORVAN_VERSION);
    options.samplePassword = qEnvironmentVariableIsSet("CORVAN_SAMPLE_PASSWORD")
                                 ? qEnvironmentVariable("CORVAN_SAMPLE_PASSWORD")
                                 : QStringLiteral("tesmir");

    CorvanQueries queries;
    // The main session writes the rows, one pooled session the blobs.
    queries.startConnectionToHost(parser.value(server), parser.value(databaseName), parser.value(user),
                                  QString(), 1);
    const QDeadlineTimer deadline(30000);
    while (queries.connectionStatus() == QDQueryManager::Connecting && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    if (queries.connectionStatus() != QDQueryManager::Connected || !queries.updateTableDescriptions())
        return fail(QStringLiteral("could not connect to %1").arg(parser.value(server)));

    QDError error;
    const std::optional<QDTypedQuery<CorvanPracticeDataResult>::Rows> practice =
        queries.typedAllPracticeDataRows().execute(&error);
    if (!practice || practice->isEmpty())
        return fail(QStringLiteral("the database has no practice record"));
    const CorvanPracticeData record = practice->first()->practiceData().value_or(CorvanPracticeData());
    BlobManager blobs;
    blobs.setCacheIdentifier(QStringLiteral("corvan_sample_practice"),
                             record.installationUUID.value_or(QString()),
                             record.databaseUUID.value_or(QString()));

    SamplePractice sample(queries, blobs, queries.availableSession(), options);
    QString problem;
    const bool filled = sample.fill(&problem);
    blobs.reset();
    queries.reset();
    if (!filled)
        return fail(problem);
    std::fprintf(stderr, " * The sample practice is stored (%d patients, seed %llu, made on %s)\n",
                 options.patients, static_cast<unsigned long long>(options.seed),
                 qPrintable(options.today.isValid() ? options.today.toString(Qt::ISODate)
                                                    : QDate::currentDate().toString(Qt::ISODate)));
    return 0;
}
