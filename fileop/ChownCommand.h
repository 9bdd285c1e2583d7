#pragma once

#include <QStringList>

#include <optional>
#include <sys/types.h>

class QDError;

// The "chown" operation: its arguments read as the command line of the
// system's chown, in a fixed form, and carried out in this process:
//
//   [-R] [-h] [-P] [--] owner[:group] | :group  path...
//
// -R changes whole folders; symbolic links are never followed, neither the
// paths themselves nor anything inside a folder (-h and -P ask for what is
// done anyway). Owner and group are names or numbers of accounts the system
// knows. Relative paths are taken from "/tmp". Any other option, an unknown
// account or a missing path fails the operation before anything changes.
class ChownCommand
{
public:
    static std::optional<ChownCommand> parse(const QStringList &arguments, QDError *error);

    // Finds every path first; then stops at the first item that cannot be
    // changed.
    bool perform(QDError *error) const;

private:
    bool m_recursive = false;
    uid_t m_owner = uid_t(-1);
    gid_t m_group = gid_t(-1);
    QStringList m_paths;
};
