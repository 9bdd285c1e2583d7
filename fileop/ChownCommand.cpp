#include "ChownCommand.h"

#include "Accounts.h"
#include "FileTree.h"
#include "PathwrightError.h"
#include "SafePath.h"

#include <cerrno>
#include <vector>

std::optional<ChownCommand> ChownCommand::parse(const QStringList &arguments, QDError *error)
{
    ChownCommand command;
    qsizetype next = 0;
    for (; next < arguments.size(); ++next) {
        const QString &argument = arguments.at(next);
        if (argument == QLatin1String("--")) {
            ++next;
            break;
        }
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            break;
        for (const QChar letter : argument.mid(1)) {
            if (letter == QLatin1Char('R'))
                command.m_recursive = true;
            else if (letter != QLatin1Char('h') && letter != QLatin1Char('P')) {
                PathwrightError::fail(error, EINVAL,
                                      QStringLiteral("chown: unsupported option %1").arg(argument));
                return std::nullopt;
            }
        }
    }
    if (arguments.size() - next < 2) {
        PathwrightError::fail(error, EINVAL, QStringLiteral("chown: needs an owner and at least one path"));
        return std::nullopt;
    }

    const QString owner = arguments.at(next);
    const qsizetype colon = owner.indexOf(QLatin1Char(':'));
    const QString user = colon < 0 ? owner : owner.left(colon);
    const QString group = colon < 0 ? QString() : owner.mid(colon + 1);
    if ((user.isEmpty() && group.isEmpty()) || (colon >= 0 && group.isEmpty())) {
        PathwrightError::fail(error, EINVAL, QStringLiteral("chown: %1 names no owner and group").arg(owner));
        return std::nullopt;
    }
    if (!user.isEmpty()) {
        const std::optional<uid_t> id = Accounts::user(user);
        if (!id) {
            PathwrightError::fail(error, EINVAL, QStringLiteral("chown: unknown user %1").arg(user));
            return std::nullopt;
        }
        command.m_owner = *id;
    }
    if (!group.isEmpty()) {
        const std::optional<gid_t> id = Accounts::group(group);
        if (!id) {
            PathwrightError::fail(error, EINVAL, QStringLiteral("chown: unknown group %1").arg(group));
            return std::nullopt;
        }
        command.m_group = *id;
    }
    command.m_paths = arguments.mid(next + 1);
    return command;
}

bool ChownCommand::perform(QDError *error) const
{
    const UniqueFd temporary = SafePath::openTemporaryFolder(error);
    if (!temporary.isValid())
        return false;
    // Every path is found before anything changes.
    std::vector<SafePath::Location> items;
    for (const QString &path : m_paths) {
        std::optional<SafePath::Location> item = SafePath::locateExisting(path, error, temporary.get());
        if (!item)
            return false;
        items.push_back(std::move(*item));
    }
    for (const SafePath::Location &item : items)
        if (!FileTree::changeOwner(item.folder.get(), item.name, m_owner, m_group, m_recursive, error))
            return false;
    return true;
}
