/*
 * Turns tar-style arguments into a checked command and carries it out through libarchive. Parsing
 * settles mode, compression, paths and items before any file is touched, and perform then branches
 * on the mode. Creation resolves the items to a folder descriptor plus a name, makes the archive
 * file, and walks each item recursively from those descriptors. Extraction reads the same
 * descriptor twice, each time with a fresh set of checks: the first pass discards the data, the
 * second feeds a disk writer. That writer takes entry names from the process's working folder, so
 * the folder must be switched before the second pass and switched back only after the writer is
 * gone.
 */
#include "TarCommand.h"

#include "Accounts.h"
#include "FileTree.h"
#include "PathwrightError.h"
#include "SafePath.h"

#include "support/QDError.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Callers return the result directly as their own failure, except in the body of parse, where the
// return type is an optional and std::nullopt has to follow as a separate statement.
bool refuse(QDError *error, const QString &why)
{
    return PathwrightError::fail(error, EINVAL, QStringLiteral("tar: ") + why);
}

// Must run before the handle is freed, because both the number and the text are read from it.
// libarchive also uses zero or negative numbers for errors that have no errno, and these are
// reported as EIO; the text may be null and then becomes "failed".
bool archiveFailure(QDError *error, struct archive *archive, const QString &what)
{
    const char *text = archive_error_string(archive);
    return PathwrightError::fail(
        error, archive_errno(archive) > 0 ? archive_errno(archive) : EIO,
        QStringLiteral("tar: %1: %2").arg(what, QString::fromLocal8Bit(text ? text : "failed")));
}

struct ArchiveReader
{
    struct archive *archive = archive_read_new();
    ~ArchiveReader() { archive_read_free(archive); }
};

// Owns either kind of writer, to an archive file or to disk, since archive_write_free accepts
// both. Freeing also closes a writer that is still open but its result is dropped here, so a
// successful run has to call archive_write_close itself to learn of late errors.
struct ArchiveWriter
{
    struct archive *archive;
    explicit ArchiveWriter(struct archive *created)
        : archive(created)
    { }
    ~ArchiveWriter() { archive_write_free(archive); }
};

// One entry for one item. addItem makes a new one on each call, so no link target or owner name
// carries over from the item before.
struct Entry
{
    struct archive_entry *entry = archive_entry_new();
    ~Entry() { archive_entry_free(entry); }
};

// Back to the folder the helper was in, however the extraction ends.
struct WorkingFolder
{
    // O_PATH asks for no read permission on the folder, yet the descriptor is good enough for
    // fchdir. The working folder belongs to the whole process, so relative paths used anywhere
    // during the extraction start from the destination.
    UniqueFd saved {::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)};
    ~WorkingFolder()
    {
        if (saved.isValid())
            (void)::fchdir(saved.get());
    }
};

// The components of a path inside an archive; false for an absolute path or
// one with a ".." component.
bool memberComponents(const char *path, QList<QByteArray> *components)
{
    // A null path is refused as well, which covers entries whose name libarchive cannot supply.
    if (!path || path[0] == '/')
        return false;
    // Empty and "." parts are dropped, so "./a//b/" gives a and b, and "." gives an empty list
    // with a true result. Callers must handle that empty list. After a false result the list may
    // hold the parts before the refused one.
    for (const QByteArray &part : QByteArray(path).split('/')) {
        if (part == "..")
            return false;
        if (!part.isEmpty() && part != ".")
            components->append(part);
    }
    return true;
}

// What the first reading of an archive has seen so far.
class ArchiveCheck
{
public:
    // The descriptor is borrowed: it must stay open as long as the check is used and is not closed
    // here.
    explicit ArchiveCheck(int destination)
        : m_destination(destination)
    { }

    // Judges one entry against those admitted before it and against the destination on disk, then
    // records what the entry will leave under its name. Calls must therefore come in archive
    // order, once per entry.
    bool admit(struct archive_entry *entry, QDError *error)
    {
        const QString shown = QString::fromLocal8Bit(archive_entry_pathname(entry));
        QList<QByteArray> components;
        if (!memberComponents(archive_entry_pathname(entry), &components))
            return refuse(error, QStringLiteral("the entry %1 lies outside the folder").arg(shown));
        QByteArray prefix;
        // Walks the parents from the shortest down and leaves out the last component: "a/b/c"
        // tests "a" and then "a/b". The order matters because AT_SYMLINK_NOFOLLOW covers just the
        // final component of a lookup; by the time "a/b" is looked up, "a" has already been found
        // not to be a link.
        for (qsizetype i = 0; i + 1 < components.size(); ++i) {
            prefix += (i ? "/" : "") + components.at(i);
            struct stat status;
            // Both sources are needed. During the first pass a link from the archive exists only
            // in m_links, while a link that was in the destination beforehand shows up only on
            // disk. A parent that does not exist yet passes, as fstatat fails for it.
            if (m_links.contains(prefix)
                || (::fstatat(m_destination, prefix.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISLNK(status.st_mode)))
                return refuse(error, QStringLiteral("the entry %1 lies beyond a symbolic link").arg(shown));
        }
        // The name is rebuilt from its components so that "./a" and "a" count as the same item in
        // both sets.
        const QByteArray name = components.join('/');
        // A hard link is recognised by its target and not by its file type, so this comes before
        // the switch.
        if (const char *hardlink = archive_entry_hardlink(entry)) {
            QList<QByteArray> target;
            // The target has to be a file still standing under that name. If the archive holds a
            // file "a", then a symbolic link "a", then a hard link "b" to "a", the second entry
            // took "a" out of m_files and the third is refused.
            if (!memberComponents(hardlink, &target) || !m_files.contains(target.join('/')))
                return refuse(
                    error, QStringLiteral("the hard link %1 does not name a file of the archive").arg(shown));
            m_links.remove(name);
            m_files.insert(name);
            return true;
        }
        // A later entry replaces an earlier one of the same name, so each case also clears the set
        // that no longer applies. A name is in at most one of the two sets; a folder is in
        // neither.
        switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
            m_links.remove(name);
            m_files.insert(name);
            return true;
        case AE_IFDIR:
            m_links.remove(name);
            m_files.remove(name);
            return true;
        case AE_IFLNK:
            m_files.remove(name);
            m_links.insert(name);
            return true;
        default:
            return refuse(error, QStringLiteral("the entry %1 is a device, pipe or socket").arg(shown));
        }
    }

private:
    int m_destination;
    // Names of regular files and hard links admitted so far, the permitted targets of later hard
    // links.
    QSet<QByteArray> m_files;
    // Names that are symbolic links as of the latest entry, through which no later entry may pass.
    QSet<QByteArray> m_links;
};

// Moves the data of the current entry block by block. The offset is passed on with each block, so
// gaps in a sparse file are kept as gaps.
bool copyData(struct archive *from, struct archive *to, QDError *error)
{
    for (;;) {
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(from, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return true;
        // libarchive's codes fall as they get worse, so "below ARCHIVE_WARN" means the operation
        // failed, while a warning lets the copy go on.
        if (status < ARCHIVE_WARN)
            return archiveFailure(error, from, QStringLiteral("read"));
        if (archive_write_data_block(to, block, size, offset) < ARCHIVE_WARN)
            return archiveFailure(error, to, QStringLiteral("write"));
    }
}

// Reads the archive from the start of the descriptor, judging every entry
// (ArchiveCheck) before handing it on.
bool readEntries(int file, int destination, const QString &archiveName,
                 const std::function<bool(struct archive *, struct archive_entry *, QDError *)> &each,
                 QDError *error)
{
    // Reading begins at the descriptor's current position, so a caller that reads twice must
    // rewind in between. The reader does not close the descriptor.
    ArchiveReader reader;
    // Only the compressions built into the library: none of them starts
    // another program.
    archive_read_support_filter_gzip(reader.archive);
    archive_read_support_filter_bzip2(reader.archive);
    archive_read_support_filter_xz(reader.archive);
    archive_read_support_format_tar(reader.archive);
    if (archive_read_open_fd(reader.archive, file, 64 * 1024) != ARCHIVE_OK)
        return archiveFailure(error, reader.archive, archiveName);
    // A new check for each pass: names recorded in an earlier pass do not count, so links and hard
    // link targets are judged by the order of this reading.
    ArchiveCheck check(destination);
    struct archive_entry *entry = nullptr;
    int status;
    // An entry that comes with a warning is still usable and is judged like the others. The entry
    // belongs to the reader and is reused by the next header, so the callback must not keep it.
    while ((status = archive_read_next_header(reader.archive, &entry)) == ARCHIVE_OK
           || status == ARCHIVE_WARN)
        if (!check.admit(entry, error) || !each(reader.archive, entry, error))
            return false;
    return status == ARCHIVE_EOF || archiveFailure(error, reader.archive, archiveName);
}

// What stays the same throughout the recursion of addItem. The writer is borrowed from create;
// device and inode together identify the archive file whatever path leads to it.
struct CreateRun
{
    struct archive *archive;
    dev_t archiveDevice;
    ino_t archiveInode;
};

// The item is reached by folder and name, while member is what the archive calls it. For the child
// "a.txt" of "docs", the lookup is "a.txt" in the descriptor of docs and the member is
// "docs/a.txt". Long paths are thus never resolved again from the top, and a folder renamed
// meanwhile does not divert the walk.
bool addItem(CreateRun &run, int folder, const QByteArray &name, const QByteArray &member, QDError *error)
{
    const QString shown = QString::fromLocal8Bit(member);
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return PathwrightError::system(error, errno, shown);
    // The archive file already exists when the walk begins. Without this test, archiving the
    // folder that holds it would read back the output while it is being written.
    if (status.st_dev == run.archiveDevice && status.st_ino == run.archiveInode)
        return true;

    Entry entry;
    UniqueFd contents;
    if (S_ISREG(status.st_mode)) {
        // The item may have been swapped since fstatat. O_NOFOLLOW makes a link fail, and
        // O_NONBLOCK keeps the open from waiting for a writer if a pipe has taken the file's
        // place.
        contents.reset(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // The status is taken again from the opened file, so type, size and times in the header
        // describe the very file whose data follows.
        if (!contents.isValid() || ::fstat(contents.get(), &status) != 0)
            return PathwrightError::system(error, errno, shown);
        if (!S_ISREG(status.st_mode))
            return PathwrightError::fail(error, EAGAIN, shown + QStringLiteral(" changed while archived"));
    } else if (S_ISDIR(status.st_mode)) {
        // O_DIRECTORY and O_NOFOLLOW make the open fail if something other than a folder now has
        // this name. The descriptor stays open while the children are added, since they are looked
        // up from it.
        contents.reset(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!contents.isValid())
            return PathwrightError::system(error, errno, shown);
    } else if (S_ISLNK(status.st_mode)) {
        QByteArray target;
        if (!FileTree::linkTarget(folder, name, &target, error))
            return false;
        archive_entry_copy_symlink(entry.entry, target.constData());
    } else {
        return PathwrightError::fail(error, ENOTSUP,
                                     shown + QStringLiteral(" is neither a file, a folder nor a link"));
    }

    archive_entry_copy_stat(entry.entry, &status);
    archive_entry_copy_pathname(entry.entry, member.constData());
    // When no name is found for the owner or group, the entry carries just the numeric ID that
    // came with the status.
    if (const QByteArray user = Accounts::userName(status.st_uid); !user.isEmpty())
        archive_entry_copy_uname(entry.entry, user.constData());
    if (const QByteArray group = Accounts::groupName(status.st_gid); !group.isEmpty())
        archive_entry_copy_gname(entry.entry, group.constData());
    // Folders and links have a size of their own on disk, and archive_entry_copy_stat has copied
    // it. No data follows their headers, so the size must be zero or readers would take the next
    // header for contents.
    if (!S_ISREG(status.st_mode))
        archive_entry_set_size(entry.entry, 0);
    if (archive_write_header(run.archive, entry.entry) < ARCHIVE_WARN)
        return archiveFailure(error, run.archive, shown);

    if (S_ISREG(status.st_mode)) {
        char buffer[256 * 1024];
        for (;;) {
            const ssize_t count = ::read(contents.get(), buffer, sizeof buffer);
            if (count == 0)
                break;
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return PathwrightError::system(error, errno, shown);
            }
            if (archive_write_data(run.archive, buffer, size_t(count)) < 0)
                return archiveFailure(error, run.archive, shown);
        }
    } else if (S_ISDIR(status.st_mode)) {
        QList<QByteArray> names;
        if (!FileTree::entries(contents.get(), &names, error))
            return false;
        // The folder's own header has gone out before its children, so on extraction the folder
        // comes first. For the member "." the children become "./a", which memberComponents
        // reduces to "a" again.
        for (const QByteArray &child : names)
            if (!addItem(run, contents.get(), child, member + '/' + child, error))
                return false;
    }
    return true;
}

} // namespace

// Reads the words in two stages: options up to the first word that is not one, then the checks
// that need the whole picture. No file is opened here.
std::optional<TarCommand> TarCommand::parse(const QStringList &arguments, QDError *error)
{
    std::optional<Mode> mode;
    std::optional<Compression> compression;
    std::optional<QString> archive;
    std::optional<QString> folder;

    // Applies one letter. Repeating c, x or a compression is harmless if it agrees with the
    // earlier one ("-z -z"), but a second f or C is refused even with the same value. The value is
    // empty for letters that take none.
    const auto apply = [&](QChar letter, const QString &value) {
        switch (letter.unicode()) {
        case 'c':
        case 'x': {
            const Mode wanted = letter == QLatin1Char('c') ? Mode::Create : Mode::Extract;
            if (mode && *mode != wanted)
                return refuse(error, QStringLiteral("c and x exclude each other"));
            mode = wanted;
            return true;
        }
        case 'z':
        case 'j':
        case 'J': {
            const Compression wanted = letter == QLatin1Char('z')   ? Compression::Gzip
                                       : letter == QLatin1Char('j') ? Compression::Bzip2
                                                                    : Compression::Xz;
            if (compression && *compression != wanted)
                return refuse(error, QStringLiteral("more than one compression"));
            compression = wanted;
            return true;
        }
        case 'v':
        case 'p':
            return true;
        case 'f':
            if (archive)
                return refuse(error, QStringLiteral("more than one archive"));
            if (value.isEmpty() || value == QLatin1String("-"))
                return refuse(error, QStringLiteral("the archive must be a file"));
            archive = value;
            return true;
        case 'C':
            if (folder)
                return refuse(error, QStringLiteral("more than one folder"));
            if (value.isEmpty())
                return refuse(error, QStringLiteral("an empty folder"));
            folder = value;
            return true;
        default:
            return refuse(error, QStringLiteral("unsupported option %1").arg(letter));
        }
    };

    qsizetype next = 0;
    bool optionsEnded = false;
    // For "czf a.tgz -C dir x", the first word is a cluster whose f takes "a.tgz", then "-C" takes
    // "dir", and "x" has no dash and is not first, so it ends the options and becomes the first
    // item.
    while (next < arguments.size()) {
        const QString word = arguments.at(next);
        if (word == QLatin1String("--")) {
            ++next;
            optionsEnded = true;
            break;
        }
        if (word.startsWith(QLatin1String("--"))) {
            refuse(error, QStringLiteral("unsupported option %1").arg(word));
            return std::nullopt;
        }
        // A lone "-" does not count as an option word. After the first word it ends the options
        // and is later refused as an item, unless "--" came before it.
        const bool dashed = word.startsWith(QLatin1Char('-')) && word.size() > 1;
        if (!dashed && next != 0)
            break;
        ++next;
        const QString letters = dashed ? word.mid(1) : word;
        for (qsizetype i = 0; i < letters.size(); ++i) {
            const QChar letter = letters.at(i);
            QString value;
            if (letter == QLatin1Char('f') || letter == QLatin1Char('C')) {
                // The dash decides where a value comes from. "-cfz" names an archive "z", whereas
                // "cfz a.tar" takes "a.tar" and still reads z as gzip.
                if (dashed && i + 1 < letters.size()) {
                    value = letters.mid(i + 1);
                    // The rest of the cluster was the value, so the loop over the letters must end
                    // here.
                    i = letters.size();
                } else if (next < arguments.size()) {
                    // Moving next forward lets several letters of one cluster take values in turn:
                    // "cfC a.tar dir" gives a.tar to f and dir to C.
                    value = arguments.at(next++);
                } else {
                    refuse(error, QStringLiteral("%1 needs a value").arg(letter));
                    return std::nullopt;
                }
            }
            if (!apply(letter, value))
                return std::nullopt;
        }
    }

    TarCommand command;
    command.m_items = arguments.mid(next);
    if (!mode) {
        refuse(error, QStringLiteral("needs c or x"));
        return std::nullopt;
    }
    if (!archive) {
        refuse(error, QStringLiteral("needs f and an archive"));
        return std::nullopt;
    }
    if (*mode == Mode::Extract && !command.m_items.isEmpty()) {
        refuse(error, QStringLiteral("extracts whole archives only"));
        return std::nullopt;
    }
    if (*mode == Mode::Create && command.m_items.isEmpty()) {
        refuse(error, QStringLiteral("names nothing to archive"));
        return std::nullopt;
    }
    for (const QString &item : std::as_const(command.m_items)) {
        // An item with a leading dash is accepted only after "--", so an option placed behind the
        // items fails instead of being archived as a name. The ".." test compares whole
        // components, so "a..b" passes.
        if (item.isEmpty() || (!optionsEnded && item.startsWith(QLatin1Char('-')))
            || item.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
            refuse(error, QStringLiteral("cannot archive the item %1").arg(item));
            return std::nullopt;
        }
    }
    command.m_mode = *mode;
    command.m_compression = compression.value_or(Compression::None);
    command.m_archive = *archive;
    // An empty folder can only mean that C was not given, because apply refuses an empty value.
    // create and extract rely on this.
    command.m_folder = folder.value_or(QString());
    return command;
}

bool TarCommand::perform(QDError *error) const
{
    return m_mode == Mode::Create ? create(error) : extract(error);
}

bool TarCommand::create(QDError *error) const
{
    const UniqueFd temporary = SafePath::openTemporaryFolder(error);
    if (!temporary.isValid())
        return false;
    // Without C the base is a duplicate of the temporary folder, so that each descriptor has its
    // own owner. A relative C folder is itself taken from the temporary folder.
    const UniqueFd base = m_folder.isEmpty() ? UniqueFd::duplicate(temporary.get())
                                             : SafePath::openFolder(m_folder, error, temporary.get());
    if (!base.isValid())
        return m_folder.isEmpty() ? PathwrightError::system(error, errno, QStringLiteral("dup")) : false;

    // Every item is found before the archive is written.
    std::vector<SafePath::Location> items;
    // Runs parallel to items: members[i] is the archive name of items[i], so both must grow
    // together.
    std::vector<QByteArray> members;
    for (const QString &item : m_items) {
        QList<QByteArray> components;
        // One leading slash is skipped, so "/etc/hosts" is stored as "etc/hosts", a name that
        // extraction accepts. With two slashes one remains and the item is refused.
        if (!memberComponents(QFile::encodeName(item).constData()
                                  + (item.startsWith(QLatin1Char('/')) ? 1 : 0),
                              &components))
            return refuse(error, QStringLiteral("cannot archive the item %1").arg(item));
        // Nothing is left of "." or "/". The first means the base folder itself, looked up as "."
        // within a duplicate because a Location owns its descriptor; the second is refused.
        if (components.isEmpty()) {
            if (item.startsWith(QLatin1Char('/')))
                return refuse(error, QStringLiteral("cannot archive the root folder"));
            items.push_back({UniqueFd::duplicate(base.get()), QByteArrayLiteral(".")});
            members.push_back(QByteArrayLiteral("."));
            continue;
        }
        // The lookup uses the item as given, leading slash included, so absolute items are found
        // from the root while the member name stays relative.
        std::optional<SafePath::Location> location = SafePath::locateExisting(item, error, base.get());
        if (!location)
            return false;
        items.push_back(std::move(*location));
        members.push_back(components.join('/'));
    }

    const std::optional<SafePath::Location> archivePath = SafePath::locate(m_archive, error, temporary.get());
    if (!archivePath)
        return false;
    // A new file only: whatever lies at the path (a file, a link, a pipe
    // that someone else put there) is neither followed nor written.
    const UniqueFd file(::openat(archivePath->folder.get(), archivePath->name.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    // O_EXCL also gives EEXIST for a symbolic link, even one that leads nowhere. This must be
    // tested before another call can change errno.
    if (!file.isValid() && errno == EEXIST)
        return PathwrightError::fail(error, EEXIST,
                                     QStringLiteral("tar: the archive %1 already exists").arg(m_archive));
    struct stat archiveStatus;
    if (!file.isValid() || ::fstat(file.get(), &archiveStatus) != 0)
        return PathwrightError::system(error, errno, m_archive);
    // An archive left unfinished goes again, so that the path stays free.
    bool written = false;
    // Set up only once archiveStatus is filled in, as it compares device and inode before
    // unlinking: if another file has taken the name meanwhile, that file stays. The guard is
    // declared before the writer and so runs after the writer has been freed.
    const auto removeUnfinished = qScopeGuard([&] {
        struct stat now;
        if (!written
            && ::fstatat(archivePath->folder.get(), archivePath->name.constData(), &now, AT_SYMLINK_NOFOLLOW)
                   == 0
            && now.st_dev == archiveStatus.st_dev && now.st_ino == archiveStatus.st_ino)
            (void)::unlinkat(archivePath->folder.get(), archivePath->name.constData(), 0);
    });

    ArchiveWriter writer(archive_write_new());
    switch (m_compression) {
    case Compression::None:
        break;
    case Compression::Gzip:
        archive_write_add_filter_gzip(writer.archive);
        break;
    case Compression::Bzip2:
        archive_write_add_filter_bzip2(writer.archive);
        break;
    case Compression::Xz:
        archive_write_add_filter_xz(writer.archive);
        break;
    }
    // The restricted pax format adds extended headers just where the plain ustar fields cannot
    // hold a value. The filter has to be chosen before the archive is opened.
    if (archive_write_set_format_pax_restricted(writer.archive) != ARCHIVE_OK
        || archive_write_open_fd(writer.archive, file.get()) != ARCHIVE_OK)
        return archiveFailure(error, writer.archive, m_archive);
    CreateRun run {writer.archive, archiveStatus.st_dev, archiveStatus.st_ino};
    for (size_t i = 0; i < items.size(); ++i)
        if (!addItem(run, items[i].folder.get(), items[i].name, members[i], error))
            return false;
    // Closing writes the end of the archive and whatever the compressor still holds, so a full
    // disk may first show here. Unlike the calls for single entries, even a warning counts as
    // failure, and the guard then removes the file.
    if (archive_write_close(writer.archive) != ARCHIVE_OK)
        return archiveFailure(error, writer.archive, m_archive);
    written = true;
    return true;
}

bool TarCommand::extract(QDError *error) const
{
    const UniqueFd temporary = SafePath::openTemporaryFolder(error);
    if (!temporary.isValid())
        return false;
    const std::optional<SafePath::Location> archivePath = SafePath::locate(m_archive, error, temporary.get());
    if (!archivePath)
        return false;
    // A symbolic link in the archive's place makes the open fail. The same descriptor serves both
    // passes, so replacing the path between them has no effect.
    const UniqueFd file(::openat(archivePath->folder.get(), archivePath->name.constData(),
                                 O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isValid())
        return PathwrightError::system(error, errno, m_archive);
    const UniqueFd destination = m_folder.isEmpty() ? SafePath::openTemporaryFolder(error)
                                                    : SafePath::openFolder(m_folder, error, temporary.get());
    if (!destination.isValid())
        return false;

    // First the whole archive is read and judged; nothing is written yet.
    const auto skip = [](struct archive *reader, struct archive_entry *, QDError *) {
        archive_read_data_skip(reader);
        return true;
    };
    if (!readEntries(file.get(), destination.get(), m_archive, skip, error))
        return false;
    // Both passes need a file that can be rewound; a pipe fails here, before anything has been
    // extracted.
    if (::lseek(file.get(), 0, SEEK_SET) != 0)
        return PathwrightError::system(error, errno, m_archive);

    // Then written, from the destination folder, with the same judgement
    // again: the archive may have changed in between.
    WorkingFolder working;
    // The disk writer resolves entry names against the working folder, while ArchiveCheck looks
    // them up from the destination descriptor. fchdir to that same descriptor makes the two agree.
    if (!working.saved.isValid() || ::fchdir(destination.get()) != 0)
        return PathwrightError::system(error, errno, m_folder);
    // Declared after working, so it is destroyed first. Its closing step still uses relative names
    // for folders and must happen while the destination is the working folder.
    ArchiveWriter writer(archive_write_disk_new());
    // ARCHIVE_EXTRACT_OWNER is left out, so the IDs stored in the archive are not applied. With
    // ARCHIVE_EXTRACT_PERM the stored mode is set exactly, without the umask; the three SECURE
    // options make libarchive refuse links, ".." and absolute paths on its own account too.
    archive_write_disk_set_options(
        writer.archive, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                            | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS);
    const auto write = [&writer](struct archive *reader, struct archive_entry *entry, QDError *failure) {
        // Has to happen before the header is written, since the writer takes the mode from the
        // entry. For example 04755 becomes 0755, while a sticky bit as in 01777 stays.
        archive_entry_set_perm(entry, archive_entry_perm(entry) & ~mode_t(S_ISUID | S_ISGID));
        const QString shown = QString::fromLocal8Bit(archive_entry_pathname(entry));
        if (archive_write_header(writer.archive, entry) < ARCHIVE_WARN)
            return archiveFailure(failure, writer.archive, shown);
        if (archive_entry_size(entry) > 0 && !copyData(reader, writer.archive, failure))
            return false;
        // Finishing the entry closes the file and sets its times and permissions, so errors in
        // those steps are reported under the entry's name.
        return archive_write_finish_entry(writer.archive) >= ARCHIVE_WARN
               || archiveFailure(failure, writer.archive, shown);
    };
    if (!readEntries(file.get(), destination.get(), m_archive, write, error))
        return false;
    // libarchive puts off the times and permissions of folders until the close, because writing
    // files into them would change the times or be forbidden by a read-only mode. Entries written
    // before a failure stay on disk.
    if (archive_write_close(writer.archive) < ARCHIVE_WARN)
        return archiveFailure(error, writer.archive, m_archive);
    return true;
}
