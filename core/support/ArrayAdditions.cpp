/*
 * Holds the file type lists, picks files for import, writes values as SQL array text and offers
 * small helpers for QVariantList. The import functions form a chain: the path version calls the
 * URL version, which calls corvanFilesForBlobImportAtPaths, where CheckedFile judges each path and
 * sortOutForImport files it as taken or left out. The SQL functions share one set of formatters:
 * isNumber and isDate pick out the values, numberText and dateText write them, and quoted and
 * bracketed add the array syntax. Apart from the type lists, each built once on first use, no
 * state is kept between calls.
 */
#include "support/ArrayAdditions.h"

#include "support/Decimal.h"
#include "support/Timestamp.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QObject>

#include <cmath>

namespace {

// 2 entries, in this order.
const char *const pdfTypes[] = {
    "PDF",
    "pdf",
};

// 21 entries, in this order.
const char *const audioTypes[] = {
    "m4a", "M4A", "m4b", "M4B", "m4p", "M4P", "mp3", "MP3", "caf", "aiff", "AIFF",
    "au",  "AU",  "sd2", "SD2", "wav", "WAV", "snd", "SND", "amr", "AMR",
};

// 121 entries, in this order.
const char *const movieTypes[] = {
    "mp2",    "'dvc!'", "adts",   "mp3",    "scc",    "'.WAV'", "mp4",    "m1s",    "qhtm",   "'WAVE'",
    "mpa",    "m4p",    "qtz",    "gsm",    "'mxfd'", "aiff",   "m1v",    "'rtsp'", "qt",     "'MooV'",
    "aif",    "'Sd2f'", "m3u",    "midi",   "'MPG3'", "'sdp '", "'GSM '", "'qhtm'", "'ac-3'", "mpg",
    "m4v",    "amc",    "mpeg",   "qtpf",   "'MP3 '", "cel",    "'SwaT'", "'ULAW'", "3gp",    "'M1A '",
    "'sdv '", "dif",    "QT",     "dat",    "sdp",    "3gpp",   "mpm",    "'grip'", "rtsp",   "'caff'",
    "'cdda'", "MOV",    "'MPGv'", "'MPG '", "au",     "snd",    "smf",    "qht",    "'AIFF'", "'amc '",
    "sdv",    "'MPGa'", "flc",    "MQV",    "'attr'", "mov",    "dv",     "pls",    "smi",    "'MPG2'",
    "'SMIL'", "skin",   "mpv",    "amr",    "m15",    "cdda",   "'3gp2'", "3gp2",   "mqv",    "m1a",
    "sml",    "'AIFC'", "wav",    "'FLI '", "m2a",    "fli",    "'MPGx'", "ac3",    "avi",    "'mpg4'",
    "m4a",    "'MPGV'", "swa",    "'.SMI'", "bwf",    "aac",    "m4b",    "kar",    "'MPEG'", "'MPGA'",
    "vfw",    "dvd",    "'3gpp'", "m75",    "'VfW '", "3g2",    "smil",   "'adts'", "'Mp3 '", "atr",
    "'embd'", "'M1V '", "mid",    "'amr '", "sd2",    "'Midi'", "'CLCP'", "caf",    "aifc",   "ulw",
    "'PLAY'",
};

// 147 entries, in this order.
const char *const imageTypes[] = {
    "'PDF '", "'PICT'", "PIC",    "pic",    "PCT",    "pct",    "PICT",   "pict",   "'EPSF'", "PS",
    "ps",     "EPSI",   "epsi",   "EPSF",   "epsf",   "EPI",    "epi",    "EPS",    "eps",    "'BMPf'",
    "'qtif'", "'PNTG'", "'.SGI'", "'TPIC'", "'BMP '", "'8BPS'", "'icns'", "'TIFF'", "'jp2 '", "'GIFf'",
    "'PNGf'", "'JPEG'", "FPIX",   "fpix",   "FPX",    "fpx",    "QTI",    "qti",    "QTIF",   "qtif",
    "MPO",    "mpo",    "HDR",    "hdr",    "EXR",    "exr",    "MAC",    "mac",    "PNT",    "pnt",
    "PNTG",   "pntg",   "RGB",    "rgb",    "SGI",    "sgi",    "TARGA",  "targa",  "TGA",    "tga",
    "CUR",    "cur",    "XBM",    "xbm",    "BMP",    "bmp",    "ICO",    "ico",    "PSD",    "psd",
    "ORF",    "orf",    "MRW",    "mrw",    "RWL",    "rwl",    "RW2",    "rw2",    "RAW",    "raw",
    "RAF",    "raf",    "CRW",    "crw",    "ICNS",   "icns",   "EFX",    "efx",    "JFAX",   "jfax",
    "JFX",    "jfx",    "G3",     "g3",     "FAX",    "fax",    "TIFF",   "tiff",   "DCR",    "dcr",
    "ERF",    "erf",    "ARW",    "arw",    "SR2",    "sr2",    "SRF",    "srf",    "SRW",    "srw",
    "PEF",    "pef",    "NRW",    "nrw",    "NEF",    "nef",    "3FR",    "3fr",    "FFF",    "fff",
    "MOS",    "mos",    "CR2",    "cr2",    "DNG",    "dng",    "TIF",    "tif",    "JPF",    "jpf",
    "JP2",    "jp2",    "GIF",    "gif",    "PNG",    "png",    "JPS",    "jps",    "JFIF",   "jfif",
    "JPE",    "jpe",    "JPEG",   "jpeg",   "JPG",    "jpg",    "heic",
};

// The size is taken from the array type, so a plain pointer does not compile and the reserved
// length cannot drift from the table. The order of the table is kept.
template<std::size_t N> QStringList listOf(const char *const (&types)[N])
{
    QStringList list;
    list.reserve(qsizetype(N));
    for (const char *type : types)
        list.append(QString::fromLatin1(type));
    return list;
}

// Folders that the desktop shows as one document. Linux has no such notion;
// these are the package folders that arrive from other systems (application
// bundles, rich-text and office documents saved as folders).
bool isFilePackage(const QFileInfo &info)
{
    static const QStringList packageSuffixes = {
        QStringLiteral("app"),     QStringLiteral("bundle"), QStringLiteral("framework"),
        QStringLiteral("plugin"),  QStringLiteral("rtfd"),   QStringLiteral("pages"),
        QStringLiteral("numbers"), QStringLiteral("key"),    QStringLiteral("pkg"),
        QStringLiteral("mpkg"),
    };
    // Only a folder qualifies: a regular file named "letter.pages" is no package. The suffix is
    // what follows the last dot, in either case, so "Notes.RTFD" matches.
    return info.isDir() && packageSuffixes.contains(info.suffix(), Qt::CaseInsensitive);
}

// Goes by the stored type and not by convertibility: a bool counts as a number, the string "12"
// does not.
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        // Decimal is registered at run time and has no constant ID for a case label, hence the
        // comparison here.
        return value.metaType() == QMetaType::fromType<Decimal>();
    }
}

// An invalid date or a null timestamp does not count, so the callers can format what passes
// without a further check.
bool isDate(const QVariant &value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QDate)
        return value.toDate().isValid();
    if (type == QMetaType::QDateTime)
        return value.toDateTime().isValid();
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        return !value.value<Timestamp>().isNull();
    return false;
}

// Expects a value that passed isNumber; another type would end in the last branch and be forced
// into an integer.
QString numberText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Spelled out because QString::number would write "nan" and "inf" instead of these forms.
        if (std::isnan(number))
            return QStringLiteral("NaN");
        if (std::isinf(number))
            return number < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
        // Writes the fewest digits that read back as the same double: 0.1 stays "0.1". A float is
        // widened first, so 0.1f shows its own value, 0.10000000149011612.
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    // Unsigned types have their own branch because the largest 64-bit value, 18446744073709551615,
    // does not fit the signed conversion below.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    default:
        return QString::number(value.toLongLong());
    }
}

// ISO form in the Gregorian calendar with ASCII digits; the server reads a
// year before 1 with the suffix BC (Qt counts 1 BC as year -1).
QString dateText(const QDate &date)
{
    const int year = date.year();
    if (year > 0)
        return QString::asprintf("%04d-%02d-%02d", year, date.month(), date.day());
    // The year is negative here, so the sign is turned round: 15 March of year -44 becomes
    // "0044-03-15 BC".
    return QString::asprintf("%04d-%02d-%02d BC", -year, date.month(), date.day());
}

// Expects a value that passed isDate, since whatever is neither a QDate nor a Timestamp is read as
// a QDateTime.
QDate dateOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        return value.value<Timestamp>().date();
    // The day is the local one: 23:30 UTC on 5 January gives 6 January where the clock is two
    // hours ahead.
    return value.toDateTime().toLocalTime().date();
}

QString quoted(const QString &text)
{
    QString result;
    result.reserve(text.size() + 2);
    result.append(QLatin1Char('"'));
    for (QChar c : text) {
        // Inside a quoted array element a quote or backslash needs a backslash before it, so a"b\c
        // becomes "a\"b\\c" with its outer quotes.
        if (c == u'"' || c == u'\\')
            result.append(QLatin1Char('\\'));
        result.append(c);
    }
    result.append(QLatin1Char('"'));
    return result;
}

// Joins texts that are already in their final form: 1 and 2 give {1,2}. Nothing is escaped here,
// so text that may hold commas, braces or quotes has to go through quoted first. An empty list
// gives no value instead of "{}".
std::optional<QString> bracketed(const QStringList &texts)
{
    if (texts.isEmpty())
        return std::nullopt;
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

bool isKindOf(const QVariant &value, QMetaType type)
{
    // An exact type match is enough, so a null pointer of the wanted type passes, while a null
    // pointer of a derived type fails at the end.
    if (value.metaType() == type)
        return true;
    // Types without a meta object, such as int or QString, can only match exactly. For object
    // pointers the class of the live object decides, not the pointer type it was stored as, so a
    // derived object is found under its base class.
    const QMetaObject *wanted = type.metaObject();
    if (!wanted || !(value.metaType().flags() & QMetaType::PointerToQObject))
        return false;
    const QObject *object = value.value<QObject *>();
    return object && object->metaObject()->inherits(wanted);
}

} // namespace

namespace ArrayAdditions {

const QStringList &corvanPDFFileTypes()
{
    static const QStringList list = listOf(pdfTypes);
    return list;
}

const QStringList &corvanAudioFileTypes()
{
    static const QStringList list = listOf(audioTypes);
    return list;
}

const QStringList &corvanPatientEventFileTypes()
{
    // Audio types come first, then the PDF types: 21 + 2 = 23 entries.
    static const QStringList list = corvanAudioFileTypes() + corvanPDFFileTypes();
    return list;
}

const QStringList &corvanMovieFileTypes()
{
    static const QStringList list = listOf(movieTypes);
    return list;
}

const QStringList &corvanImageFileTypes()
{
    static const QStringList list = listOf(imageTypes);
    return list;
}

namespace {

// The path taken or named as left out; false for a folder that is no
// package (and for nothing at all), which the caller may expand.
bool sortOutForImport(const QString &path, BlobImportSelection &selection,
                      CheckedFile::Refusal *found = nullptr)
{
    const CheckedFile::Refusal refusal = CheckedFile::refusalOf(path);
    // Set before the switch, so that it is filled on each way out. The caller needs it to tell the
    // two cases of false apart: a plain folder and a missing path.
    if (found)
        *found = refusal;
    switch (refusal) {
    case CheckedFile::Refusal::None:
        selection.files << path;
        return true;
    case CheckedFile::Refusal::Folder:
        // Not a link (that is refused above), so the package itself.
        if (!isFilePackage(QFileInfo(path)))
            return false;
        selection.files << path;
        return true;
    // A missing path is neither taken nor listed as left out.
    case CheckedFile::Refusal::Missing:
        return false;
    // The remaining refusals are recorded with their reason, so that the caller can name the item.
    // That counts as dealt with, hence true.
    default:
        selection.leftOut << BlobImportLeftOut {path, refusal};
        return true;
    }
}

} // namespace

// Keeps the order of the given paths and does not remove duplicates: a path given twice is listed
// twice.
BlobImportSelection corvanFilesForBlobImportAtPaths(const QStringList &paths, bool expandFolders)
{
    BlobImportSelection selection;
    for (const QString &path : paths) {
        CheckedFile::Refusal refusal = CheckedFile::Refusal::None;
        // The order of the tests matters: an empty path is skipped before it is judged, and
        // refusal holds a result only once sortOutForImport has run. What gets past this line is a
        // plain folder that the caller wants expanded.
        if (path.isEmpty() || sortOutForImport(path, selection, &refusal)
            || refusal != CheckedFile::Refusal::Folder || !expandFolders)
            continue;
        // Hidden entries are skipped by leaving out QDir::Hidden; system
        // entries (pipes, sockets, devices, broken links) are listed, so that
        // each one left out is named.
        QStringList entries;
        QDirIterator iterator(path, QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
        while (iterator.hasNext())
            entries << iterator.next();
        // The iterator promises no order, so the entries are sorted to make the result repeatable.
        // The comparison goes by character code, which puts "B.pdf" before "a.pdf".
        entries.sort();
        // The result is ignored, which limits the expansion to one level: a package inside the
        // folder is taken, while a plain subfolder is neither opened nor named.
        for (const QString &entry : std::as_const(entries))
            sortOutForImport(entry, selection);
    }
    return selection;
}

// An empty URL gives no value, but a URL that yields no files gives an empty list. That includes a
// URL that is not a local file, as its local path is empty. The items left out are not passed on.
std::optional<QList<QUrl>> corvanFileURLsAcceptableForBlobImportAtPathOrDirectory(const QUrl &url)
{
    if (url.isEmpty())
        return std::nullopt;
    QList<QUrl> urls;
    for (const QString &path : corvanFilesForBlobImportAtPaths({url.toLocalFile()}).files)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

std::optional<QStringList> corvanFilePathsAcceptableForBlobImportAtPathOrDirectory(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QList<QUrl>> urls =
        corvanFileURLsAcceptableForBlobImportAtPathOrDirectory(QUrl::fromLocalFile(path));
    // Folds both cases into one: unlike the URL version, this one has no value when nothing was
    // found, so a returned list has at least one path.
    if (!urls || urls->isEmpty())
        return std::nullopt;
    QStringList paths;
    for (const QUrl &url : *urls)
        paths.append(url.toLocalFile());
    return paths;
}

std::optional<QString> corvanSQLBracketedStringFromDates(const QVariantList &dates)
{
    QStringList texts;
    for (const QVariant &value : dates) {
        // Values that are not valid dates are dropped and the rest still written: a date of 5
        // January 2024 and a string give {2024-01-05} and a warning. The time of day is lost.
        if (isDate(value))
            texts.append(dateText(dateOf(value)));
    }
    // Fewer texts than inputs means that something was dropped. An empty input has nothing to
    // drop, so it gives no value without a warning.
    if (texts.size() < dates.size()) {
        qWarning().noquote()
            << "Corvan Developer Alert: using method 'corvanSQLBracketedDates' and the array does "
               "not appear to be filled with only NSDate objects";
    }
    return bracketed(texts);
}

std::optional<QString> corvanSQLBracketedStringFromNumbers(const QVariantList &numbers)
{
    QStringList texts;
    for (const QVariant &value : numbers) {
        // As with dates, other values are left out of the result instead of failing the call, so
        // the array may be shorter than the list and positions may shift.
        if (isNumber(value))
            texts.append(numberText(value));
    }
    if (texts.size() < numbers.size()) {
        qWarning().noquote()
            << "Corvan Developer Alert: using method 'corvanSQLBracketedStringFromNumbers' and the "
               "array does not appear to be filled with only NSNumber objects";
    }
    return bracketed(texts);
}

// Formats one element, without the braces. The order of the tests matters, since the last line
// turns whatever is left into quoted text.
QString sqlArrayElement(const QVariant &value)
{
    // Written without quotes, because a quoted "NULL" would be the four-letter text; a string with
    // that content does get quotes at the end.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    if (isNumber(value))
        return numberText(value);
    if (value.metaType().id() == QMetaType::QDate)
        return quoted(dateText(value.toDate()));
    // Converted to local time first, as dateOf does, so that both agree on the day.
    if (value.metaType().id() == QMetaType::QDateTime)
        return quoted(Timestamp::fromDateTime(value.toDateTime().toLocalTime()).toString());
    if (value.metaType() == QMetaType::fromType<Timestamp>()) {
        const Timestamp timestamp = value.value<Timestamp>();
        // A variant holding a null Timestamp is itself valid, so the timestamp is asked directly.
        return timestamp.isNull() ? QStringLiteral("NULL") : quoted(timestamp.toString());
    }
    return quoted(value.toString());
}

// Looks a key up in a map, a hash or an object's properties. An unknown key, a null object or
// another kind of element gives an invalid variant, which corvanAddObjectIfNotNil would skip.
QVariant valueForKey(const QVariant &element, const QString &key)
{
    switch (element.metaType().id()) {
    case QMetaType::QVariantMap:
        return element.toMap().value(key);
    case QMetaType::QVariantHash:
        return element.toHash().value(key);
    default:
        break;
    }
    if (element.metaType().flags() & QMetaType::PointerToQObject) {
        const QObject *object = element.value<QObject *>();
        return object ? object->property(key.toUtf8().constData()) : QVariant();
    }
    return QVariant();
}

// True for an empty list, as there is no element that fails.
bool allObjectsAreKindOfClass(const QVariantList &elements, QMetaType type)
{
    for (const QVariant &element : elements) {
        if (!isKindOf(element, type))
            return false;
    }
    return true;
}

QVariantList objectsWithKindOfClass(const QVariantList &elements, QMetaType type)
{
    QVariantList result;
    for (const QVariant &element : elements) {
        if (isKindOf(element, type))
            result.append(element);
    }
    return result;
}

// Compares addresses, not contents. A null object is not found even when the list holds a null
// pointer.
bool corvanContainsObjectIdenticalTo(const QVariantList &elements, const QObject *object)
{
    if (!object)
        return false;
    for (const QVariant &element : elements) {
        if ((element.metaType().flags() & QMetaType::PointerToQObject)
            && element.value<QObject *>() == object)
            return true;
    }
    return false;
}

void corvanAddObjectIfNotNil(QVariantList &elements, const QVariant &value)
{
    // Valid means that the variant has a type: an empty string or a null pointer is still
    // appended, and only a variant without a type is skipped.
    if (value.isValid())
        elements.append(value);
}

void corvanAddObjectIfUniqueAndNotNil(QVariantList &elements, const QVariant &value)
{
    // Uniqueness goes by QVariant's equality, which compares numbers across types: with an int 1
    // in the list, a double 1.0 is not added. The whole list is searched on each call, so filling
    // a long one this way gets slow.
    if (value.isValid() && !elements.contains(value))
        elements.append(value);
}

void corvanAddMutableCopyIfString(QVariantList &elements, const QVariant &value)
{
    if (!value.isValid())
        return;
    // QString shares its data until one side is changed, so the new element can be edited without
    // affecting the caller's string. Other types are appended as they are.
    if (value.metaType().id() == QMetaType::QString)
        elements.append(QVariant(QString(value.toString())));
    else
        elements.append(value);
}

} // namespace ArrayAdditions
