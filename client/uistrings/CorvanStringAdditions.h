#pragma once

#include <QString>

#include <optional>

class QFont;
class QSizeF;
class QUrl;

// Small text and file-system chores that every screen shares: reading user
// input, search keys, free file paths, phone numbers and address checks.
// "None" (an empty optional) stands for a missing text; a function given none
// answers none unless it says otherwise. Every function is free of shared
// state and may run on any thread.
namespace CorvanStringAdditions {

// A new UUID as 36 upper-case hexadecimal characters with hyphens (8-4-4-4-12).
QString uuidString();

// The text without leading and trailing spaces and tabs (line breaks stay);
// none when nothing is left. Every text field is read through it.
std::optional<QString> corvanNomalizedStringFromString(const std::optional<QString> &string);

// The normalised text with its combining marks (accents and other
// diacritics) removed, "é" becoming "e": the key of accent-free name searches.
std::optional<QString> corvanUnaccentedStringFromString(const std::optional<QString> &string);

// The text with every character removed that is neither a decimal digit (of
// any script) nor "+".
std::optional<QString> corvanCondensedPhoneNumberFromString(const std::optional<QString> &string);

// The condensed number in ASCII digits, with its leading "+" kept and its
// leading zeros too ("+41 (0)44 1" gives "+410441"); none, with a line in the
// log, when no digit is left or a "+" stands anywhere but first.
std::optional<QString> corvanEnglishCondensedPhoneNumberFromString(const std::optional<QString> &string);

// The path when nothing exists there; else the first free numbered variant
// in the same folder, each built from the given name: letter.pdf gives
// letter-1.pdf, then letter-2.pdf; notes gives notes-1; archive.tar.gz gives
// archive.tar-1.gz. A path ending in "/" (and "/" itself) comes back as it is.
std::optional<QString> emptyPathByAppendingNumberToPathIfNeeded(const std::optional<QString> &path);

// A free path for the file name.extension in the folder (the name a new
// UUID when it is blank; the extension left off when it is blank). A missing
// folder is created, with its parents, when asked. None, with a line in the
// log, when there is no folder, it cannot be created, or it was not to be.
std::optional<QString> emptyPathByUsingFileName(const std::optional<QString> &fileName,
                                                const std::optional<QString> &pathExtension,
                                                const std::optional<QString> &directoryPath,
                                                bool createDirectoryIfNeeded);

// A free path for name.extension in the process's private temporary folder
// (0700, uniquely named, removed with its contents when the process ends),
// so that patient data never sits in the shared temporary folder under a
// name someone else could guess. When the name is taken there, the path lies
// in a new folder of its own. Nothing is created at the path itself. None
// when the private folder cannot be made.
std::optional<QString> temporaryPathByUsingFileName(const std::optional<QString> &fileName,
                                                    const std::optional<QString> &pathExtension);
// The same with a new UUID as the name.
std::optional<QString> temporaryPathByUsingPathExtension(const std::optional<QString> &pathExtension);

// The type identifier of an image file by its extension, ignoring case
// ("public.jpeg" for .JPG); none for an extension the image editor does not read.
std::optional<QString> UTTypeForFileName(const std::optional<QString> &fileName);

// The first UTF-16 unit of the text, or "" for an empty text.
QString firstCharacter(const QString &string);

// A record's text (a name, a file name) for a button or a menu item, shown as
// it is: a "&" would otherwise mark a shortcut and vanish.
QString menuTitleFromString(QString string);

// Whether the path lies inside the parent (or is the parent), comparing whole
// components after both are cleaned of ".", ".." and doubled slashes and a
// leading "~" is expanded: /home/x/a is inside /home/x, /home/xy is not.
bool isChildOfPath(const QString &string, const std::optional<QString> &path);

// Whether the whole text is an e-mail address: a local part of lower-case
// letters, digits and !#$%&'*+/=?^_`{|}~- runs joined by dots (or a quoted
// string), "@", and a dotted lower-case domain or a bracketed address. Upper
// case fails, so callers lower-case an address first.
bool isValidEmailAddress(const QString &string);

// Whether the text is an IPv4 address in dotted-decimal form or an IPv6 address.
bool isValidIPAddress(const QString &string);

// The text with each character that file systems refuse (: / \ ? % * | " < >)
// replaced by the replacement ("_" when none is given); when asked, an empty
// result becomes the replacement itself.
QString sanitizedFileNameReplacingCharactersWith(const QString &string,
                                                 const std::optional<QString> &replacement,
                                                 bool returnReplacementIfEmpty);

// The capture date of a picture (its EXIF original date), or the creation
// date of a file, as a medium-style date without time in the current
// locale; none when the file has no such date.
std::optional<QString> exifCreationDateAtPath(const QString &path);
std::optional<QString> exifCreationDateAtURL(const QUrl &url);
std::optional<QString> fileSystemCreationDateNoTimeForFileAtURL(const QUrl &url);

// The metrics of wrapped text for row heights. The line-break modes are
// those of the text system: 0 wraps at words, 1 at characters, the others
// (clipping and truncating) keep one line per paragraph.
// The height of one line of the font.
double attributedSingleLineHeightWithFont(const QFont &font, double maxWidth, unsigned lineBreakMode);
// The size of the text wrapped within the width, at least the minimum number
// of lines high, rounded up to whole pixels; a missing text is the width
// (not rounded) by the minimum number of lines.
QSizeF attributedSizeForString(const std::optional<QString> &string, const QFont &font, double maxWidth,
                               unsigned lineBreakMode, unsigned minimumNumberOfLines);
// The same without a width limit.
QSizeF attributedSizeForString(const std::optional<QString> &string, const QFont &font,
                               unsigned lineBreakMode, unsigned minimumNumberOfLines);

} // namespace CorvanStringAdditions
