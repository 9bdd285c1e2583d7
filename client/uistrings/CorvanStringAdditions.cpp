/*
 * Answers small questions about text, paths, dates and text size, using plain functions that build
 * on one another. Trimming comes first for file names and search keys, so a blank value counts as
 * a missing one. The path builders join a folder and a name, then pass the result through one
 * numbering step that finds a free variant. The date functions share one formatter helper, and the
 * size functions share one measuring helper. Failure is returned as an empty optional, in some
 * cases after a warning in the log, and no call depends on an earlier one.
 */
#include "uistrings/CorvanStringAdditions.h"

#include "services/FileNames.h"
#include "services/TemporaryItems.h"
#include "support/DateFormatter.h"
#include "support/IPAddress.h"
#include "uistrings/DateAdditions.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <array>
#include <cmath>
#include <limits>

// Logging rules select these messages by the category name, so renaming it would silently detach
// existing rules.
Q_LOGGING_CATEGORY(lcStringAdditions, "corvan.ui.strings")

namespace CorvanStringAdditions {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Takes a whole code point, not a UTF-16 unit, so digits of scripts outside the basic plane are
// recognised too.
bool isPhoneCharacter(char32_t c)
{
    return c == U'+' || QChar::isDigit(c);
}

// name.extension of the blank-tolerant name and extension, a new UUID
// standing in for a blank name; an extension already in the name stays.
QString fileNameWithExtension(const std::optional<QString> &fileName,
                              const std::optional<QString> &pathExtension)
{
    // Both parts are trimmed before joining: "report " and " pdf" give "report.pdf". The extension
    // is added without looking at the name, so "a.pdf" with "pdf" gives "a.pdf.pdf".
    QString name = corvanNomalizedStringFromString(fileName).value_or(uuidString());
    if (const auto extension = corvanNomalizedStringFromString(pathExtension))
        name += QLatin1Char('.') + *extension;
    return name;
}

// The default of 0 turns off wrapping only. Line breaks in the text still start new lines, because
// the single-line flag is not set.
int wrapFlags(unsigned lineBreakMode)
{
    switch (lineBreakMode) {
    case 0:
        return Qt::TextWordWrap;
    case 1:
        return Qt::TextWrapAnywhere;
    default:
        return 0;
    }
}

// The limit applies to the width passed in as well, so the largest double, used for "no width
// limit", is cut to 1e6 before it reaches the layout. The height is always the large value, so it
// never restricts the result.
QSizeF measured(const QString &text, const QFont &font, double maxWidth, unsigned lineBreakMode)
{
    // The text layout counts in fixed point: "unlimited" is a large finite box.
    constexpr double unlimited = 1e6;
    const QRectF box(0, 0, std::min(maxWidth, unlimited), unlimited);
    return QFontMetricsF(font).boundingRect(box, wrapFlags(lineBreakMode), text).size();
}

std::optional<QString> mediumDate(const QDateTime &date)
{
    // An invalid date is how a file without the requested date arrives here; it becomes none
    // instead of reaching the formatter.
    if (!date.isValid())
        return std::nullopt;
    DateFormatter formatter;
    formatter.setDateStyle(DateFormatter::Style::Medium);
    formatter.setTimeStyle(DateFormatter::Style::None);
    return formatter.stringFromDate(date);
}

// Builds a new QFileInfo on each call, so a second call made after creating the folder looks at
// the disk again and not at remembered details.
bool isDirectory(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

// Works on the text alone: the path need not exist, links are not followed and a relative path
// stays relative. Only a "~" that is the whole first component is expanded, so "~bob/x" keeps its
// tilde. "/home/x/../y/" becomes "/home/y".
QString standardizedPath(const QString &path)
{
    QString expanded = path;
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded.replace(0, 1, QDir::homePath());
    return QDir::cleanPath(expanded);
}

} // namespace

QString uuidString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> corvanNomalizedStringFromString(const std::optional<QString> &string)
{
    if (!string)
        return std::nullopt;
    // The kept text is the half-open range from begin to end. For two spaces, "a b" and a tab,
    // begin stops at 2 and end at 5, so mid(2, 3) returns "a b". With only blanks, begin runs up
    // to end, the second loop does nothing and the result is none.
    qsizetype begin = 0;
    qsizetype end = string->size();
    while (begin < end && isSpaceOrTab(string->at(begin)))
        ++begin;
    while (end > begin && isSpaceOrTab(string->at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;
    return string->mid(begin, end - begin);
}

std::optional<QString> corvanUnaccentedStringFromString(const std::optional<QString> &string)
{
    const auto normalized = corvanNomalizedStringFromString(string);
    if (!normalized)
        return std::nullopt;
    // Decompose, drop the combining marks, and compose what is left again, so
    // that letters without a plain form (ø, ß) stay as they are.
    const QList<uint> decomposed = normalized->normalized(QString::NormalizationForm_D).toUcs4();
    QList<char32_t> kept;
    kept.reserve(decomposed.size());
    for (const uint c : decomposed) {
        // Testing whole code points keeps surrogate pairs together. In "é" the decomposed form is
        // "e" plus an accent; the accent is dropped and "e" stays. A text made only of marks ends
        // as an empty string, not as none.
        if (!QChar::isMark(char32_t(c)))
            kept.append(char32_t(c));
    }
    return QString::fromUcs4(kept.constData(), kept.size()).normalized(QString::NormalizationForm_C);
}

// A text without digits or "+" gives an empty string, not none; only a missing input gives none.
// The English variant relies on this difference and checks for emptiness itself.
std::optional<QString> corvanCondensedPhoneNumberFromString(const std::optional<QString> &string)
{
    if (!string)
        return std::nullopt;
    QString condensed;
    condensed.reserve(string->size());
    for (const char32_t c : string->toUcs4()) {
        if (isPhoneCharacter(c))
            condensed.append(QString::fromUcs4(&c, 1));
    }
    return condensed;
}

std::optional<QString> corvanEnglishCondensedPhoneNumberFromString(const std::optional<QString> &string)
{
    const auto condensed = corvanCondensedPhoneNumberFromString(string);
    if (!condensed) {
        qCWarning(lcStringAdditions,
                  "CorvanStringAdditions ERROR - No condensed phone number for input value %s",
                  qUtf8Printable(string.value_or(QString())));
        return std::nullopt;
    }
    // The leading "+" is set aside so that the rest must consist of digits alone. "+41 (0)44 1"
    // arrives as "+410441" and leaves "410441"; a lone "+" leaves nothing and is refused below.
    QString rest = *condensed;
    const bool international = rest.startsWith(QLatin1Char('+'));
    if (international)
        rest.remove(0, 1);
    if (rest.isEmpty()) {
        qCWarning(lcStringAdditions,
                  "CorvanStringAdditions ERROR - Invalid condensed phone number length for input value %s",
                  qUtf8Printable(*string));
        return std::nullopt;
    }
    // Digits of every script become ASCII digits, leading zeros included: a
    // trunk or area code beginning with 0 is part of the number.
    QString digits = international ? QStringLiteral("+") : QString();
    for (const char32_t c : rest.toUcs4()) {
        // The condensed text holds only decimal digits and "+", so a negative value can only mean
        // a "+". Each digit gives 0 to 9, which makes adding it to '0' a valid ASCII digit: an
        // Arabic-Indic three becomes "3".
        const int value = QChar::digitValue(c);
        if (value < 0)
            return std::nullopt; // a "+" inside the number
        digits.append(QLatin1Char(char('0' + value)));
    }
    return digits;
}

std::optional<QString> emptyPathByAppendingNumberToPathIfNeeded(const std::optional<QString> &path)
{
    if (!path)
        return std::nullopt;
    // The separator and the first number to try produce names such as letter-1.pdf. Both path
    // builders below end here, so a change affects their results as well.
    return PathByAppendingNumberIfNeeded(*path, QStringLiteral("-"), 1);
}

std::optional<QString> emptyPathByUsingFileName(const std::optional<QString> &fileName,
                                                const std::optional<QString> &pathExtension,
                                                const std::optional<QString> &directoryPath,
                                                bool createDirectoryIfNeeded)
{
    const QString name = fileNameWithExtension(fileName, pathExtension);
    if (!directoryPath) {
        qCWarning(lcStringAdditions, "Missing Directory path - return nil");
        return std::nullopt;
    }
    // This is also true when a regular file occupies the folder's path. Creation then fails and
    // the result is none, so the file is never mistaken for a folder.
    if (!isDirectory(*directoryPath)) {
        if (!createDirectoryIfNeeded) {
            qCWarning(lcStringAdditions, "Directory not found at path %s - return nil",
                      qUtf8Printable(*directoryPath));
            return std::nullopt;
        }
        // The folder is looked up again after mkpath, so a path is handed out only if a directory
        // is really there.
        if (!QDir().mkpath(*directoryPath) || !isDirectory(*directoryPath)) {
            qCWarning(lcStringAdditions, "Could not create Directory at path %s - return nil",
                      qUtf8Printable(*directoryPath));
            return std::nullopt;
        }
    }
    return emptyPathByAppendingNumberToPathIfNeeded(QDir(*directoryPath).filePath(name));
}

std::optional<QString> temporaryPathByUsingFileName(const std::optional<QString> &fileName,
                                                    const std::optional<QString> &pathExtension)
{
    const QUrl privateFolder = CorvanTemporaryDirectory();
    // The URL has to be checked before it is turned into a local path, since an invalid one would
    // yield no usable folder to join the name to.
    if (!privateFolder.isValid()) {
        qCWarning(lcStringAdditions, "Could not create the private temporary folder - return nil");
        return std::nullopt;
    }
    const QString folder = privateFolder.toLocalFile();
    const QString name = fileNameWithExtension(fileName, pathExtension);
    QString candidate = QDir(folder).filePath(name);
    // exists() follows links and reports false for one whose target is gone, so the link itself is
    // tested too; such a name also counts as taken.
    if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()) {
        // A new folder lets the file keep its wanted name: a second letter.pdf stays letter.pdf
        // instead of becoming letter-1.pdf. If that folder cannot be made, the candidate is
        // unchanged and the numbering below finds a free name beside the existing file.
        const QUrl ownFolder = CreateUniqueDirectory(privateFolder, uuidString());
        if (ownFolder.isValid())
            candidate = QDir(ownFolder.toLocalFile()).filePath(name);
    }
    return emptyPathByAppendingNumberToPathIfNeeded(candidate);
}

std::optional<QString> temporaryPathByUsingPathExtension(const std::optional<QString> &pathExtension)
{
    return temporaryPathByUsingFileName(std::nullopt, pathExtension);
}

std::optional<QString> UTTypeForFileName(const std::optional<QString> &fileName)
{
    if (!fileName)
        return std::nullopt;
    struct Row
    {
        // Rows with fewer than three extensions leave the remaining entries null, which is why the
        // search tests each pointer before comparing. Entries must be lower case, because the
        // file's extension is lowered first.
        std::array<const char *, 3> extensions;
        const char *type;
    };
    static constexpr std::array<Row, 14> table = {{
        {{"jpg", "jpeg"}, "public.jpeg"},
        {{"jp2"}, "public.jpeg-2000"},
        {{"tif", "tiff"}, "public.tiff"},
        {{"pic", "pct", "pict"}, "com.apple.pict"},
        {{"pntg"}, "com.apple.macpaint-image"},
        {{"png"}, "public.png"},
        {{"xbm"}, "public.xbitmap-image"},
        {{"qtif", "qif"}, "com.apple.quicktime-image"},
        {{"icns"}, "com.apple.icns"},
        {{"psd"}, "com.adobe.photoshop-image"},
        {{"ai"}, "com.adobe.illustrator.ai-image"},
        {{"gif"}, "com.compuserve.gif"},
        {{"bmp"}, "com.microsoft.bmp"},
        {{"ico"}, "com.microsoft.ico"},
    }};
    const QString name = fileName->section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers both a name without a dot (-1) and one whose only dot comes first (0), so ".png" is a
    // hidden file without an extension. A dot in a folder name does not count, since only the part
    // after the last "/" is searched.
    if (dot <= 0)
        return std::nullopt;
    const QString extension = name.mid(dot + 1).toLower();
    if (extension.isEmpty())
        return std::nullopt;
    for (const Row &row : table) {
        for (const char *candidate : row.extensions) {
            if (candidate && extension == QLatin1String(candidate))
                return QString::fromLatin1(row.type);
        }
    }
    return std::nullopt;
}

QString firstCharacter(const QString &string)
{
    // The emptiness test must come first, because at(0) requires at least one character.
    return string.isEmpty() ? QString(QLatin1String("")) : QString(string.at(0));
}

// Works on its own copy, so the caller's text is unchanged. "R&D" becomes "R&&D"; apply it once
// only, as a second pass would double the ampersands again.
QString menuTitleFromString(QString string)
{
    return string.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

bool isChildOfPath(const QString &string, const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return false;
    const QString child = standardizedPath(string);
    const QString parent = standardizedPath(*path);
    if (child == parent)
        return true;
    // The closing slash makes the comparison stop at a component boundary: "/home/xy" does not
    // start with "/home/x/". The root already ends in a slash after cleaning, and adding another
    // would make it match nothing.
    const QString prefix = parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/');
    return child.startsWith(prefix);
}

bool isValidEmailAddress(const QString &string)
{
    // The pattern is compiled on first use and then kept. Anchoring makes it cover the whole text,
    // so an address inside a longer sentence fails, and without a case option the a-z ranges
    // refuse capitals.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        R"re((?:[a-z0-9!#$%\&'*+/=?\^_`{|}~-]+(?:\.[a-z0-9!#$%\&'*+/=?\^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))re")));
    return pattern.match(string).hasMatch();
}

bool isValidIPAddress(const QString &string)
{
    return IPAddress::isValidIPAddress(string);
}

QString sanitizedFileNameReplacingCharactersWith(const QString &string,
                                                 const std::optional<QString> &replacement,
                                                 bool returnReplacementIfEmpty)
{
    static constexpr QLatin1String refused(":/\\?%*|\"<>");
    // The replacement is inserted as given, once per refused character: "a/b:c" becomes "a_b_c" by
    // default. An empty replacement simply removes those characters.
    const QString with = replacement.value_or(QStringLiteral("_"));
    QString sanitized;
    sanitized.reserve(string.size());
    for (const QChar c : string) {
        if (refused.contains(c))
            sanitized += with;
        else
            sanitized += c;
    }
    // With a non-empty replacement, only an empty input can get here with an empty result, since
    // each refused character leaves some text behind.
    if (returnReplacementIfEmpty && sanitized.isEmpty())
        return with;
    return sanitized;
}

std::optional<QString> exifCreationDateAtPath(const QString &path)
{
    return mediumDate(DateAdditions::exifDateForFileAtPath(path));
}

std::optional<QString> exifCreationDateAtURL(const QUrl &url)
{
    // Only local files are read; any other URL gives none without being opened.
    return url.isLocalFile() ? exifCreationDateAtPath(url.toLocalFile()) : std::nullopt;
}

std::optional<QString> fileSystemCreationDateNoTimeForFileAtURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    return mediumDate(DateAdditions::fileSystemCreationDateForFileAtPath(url.toLocalFile()));
}

double attributedSingleLineHeightWithFont(const QFont &font, double maxWidth, unsigned lineBreakMode)
{
    // A line break makes two lines; half of that is one line with its
    // spacing, as wrapped text stacks them.
    return measured(QStringLiteral("\n"), font, maxWidth, lineBreakMode).height() / 2;
}

QSizeF attributedSizeForString(const std::optional<QString> &string, const QFont &font, double maxWidth,
                               unsigned lineBreakMode, unsigned minimumNumberOfLines)
{
    // One line is the unit for both the minimum height and the line taken off below, so it has to
    // be measured with the same font, width and mode as the text.
    const double line = attributedSingleLineHeightWithFont(font, maxWidth, lineBreakMode);
    if (!string)
        return QSizeF(maxWidth, line * minimumNumberOfLines);
    // A last line that ends in a line break is measured like every other
    // line; the empty line after it is taken off again.
    const bool appended = !string->endsWith(QLatin1Char('\n'));
    const QSizeF size =
        measured(appended ? *string + QLatin1Char('\n') : *string, font, maxWidth, lineBreakMode);
    double height = appended ? std::max(0.0, size.height() - line) : size.height();
    height = std::max(line * minimumNumberOfLines, height);
    // Narrowing to float first drops tiny excesses of the double arithmetic, so 40.0000000001
    // rounds to 40 and not up to 41.
    return QSizeF(std::ceil(float(size.width())), std::ceil(float(height)));
}

QSizeF attributedSizeForString(const std::optional<QString> &string, const QFont &font,
                               unsigned lineBreakMode, unsigned minimumNumberOfLines)
{
    // The largest double stands for "no limit" and is cut down when measuring. A missing text is
    // not measured, so its width comes back as this value.
    return attributedSizeForString(string, font, std::numeric_limits<double>::max(), lineBreakMode,
                                   minimumNumberOfLines);
}

} // namespace CorvanStringAdditions
