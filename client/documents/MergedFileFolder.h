#pragma once

#include <QDateTime>
#include <QString>

// Where merged documents go. They carry patient data, so they are written
// into a private folder of the user's (created 0700 and set back to 0700
// when found otherwise), never into the shared temporary folder, each file
// created exclusively with mode 0600 under a free name. Merged files stay at
// least three days, so that a document the user still has open in a word
// processor is not pulled away; the clean-up at launch and at every day
// change removes older ones.
class MergedFileFolder
{
public:
    // How long a merged file is kept.
    static constexpr qint64 RetentionSeconds = 3 * 24 * 3600;

    // "Corvan/Merged" in the user's data folder (XDG_DATA_HOME), or the
    // folder set in its place.
    static QString defaultPath();
    // While the sample practice is open its documents go into its own
    // installation and are removed with it; empty: the user's folder again.
    static void setDefaultPathOverride(const QString &path);

    explicit MergedFileFolder(QString path = defaultPath());

    const QString &path() const { return m_path; }

    // Makes sure the folder exists and is private; false when it cannot be
    // made so (a folder owned by someone else is not used).
    bool prepare() const;

    // A new empty file of the user's alone, named after the base name and
    // extension (blanks trimmed; a new UUID for an empty name), with "-1",
    // "-2" and so on before the extension while the name is taken; empty on
    // failure.
    QString reserveFile(const QString &baseName, const QString &extension) const;

    // Deletes every file (in subfolders too) last changed RetentionSeconds
    // or more before `now` (a document the user is still editing stays);
    // folders stay. False when a deletion failed (the walk goes on).
    bool cleanUp(const QDateTime &now = QDateTime::currentDateTime()) const;

private:
    QString m_path;
};
