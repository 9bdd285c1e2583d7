#include "FileOperationPerformer.h"

#include "ChownCommand.h"
#include "FileAttributes.h"
#include "FileTree.h"
#include "PathwrightError.h"
#include "SafePath.h"
#include "TarCommand.h"
#include "Trash.h"

#include "support/QDError.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString actionKey = QStringLiteral("action");
const QString sourcePathKey = QStringLiteral("sourcePath");
const QString destinationPathKey = QStringLiteral("destinationPath");
const QString attributesKey = QStringLiteral("attributes");
const QString argumentsKey = QStringLiteral("arguments");

bool needs(QDError *error, const QString &action, const QString &key)
{
    return PathwrightError::fail(error, EINVAL, QStringLiteral("%1 needs %2").arg(action, key));
}

std::optional<QString> text(const QVariantMap &operation, const QString &key)
{
    const QVariant value = operation.value(key);
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

std::optional<QStringList> arguments(const QVariantMap &operation)
{
    const QVariant value = operation.value(argumentsKey);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

bool copyItem(const QString &source, const QString &destination, QDError *error)
{
    const std::optional<SafePath::Location> from = SafePath::locate(source, error);
    const std::optional<SafePath::Location> to = from ? SafePath::locate(destination, error) : std::nullopt;
    return to && FileTree::copy(from->folder.get(), from->name, to->folder.get(), to->name, error);
}

bool moveItem(const QString &source, const QString &destination, QDError *error)
{
    const std::optional<SafePath::Location> from = SafePath::locate(source, error);
    const std::optional<SafePath::Location> to = from ? SafePath::locate(destination, error) : std::nullopt;
    return to && FileTree::move(from->folder.get(), from->name, to->folder.get(), to->name, error);
}

bool makeFolder(const QString &path, const std::optional<FileAttributes> &attributes, QDError *error)
{
    // Every folder the operation makes gets the attributes.
    const auto created = [&attributes](int parent, const QByteArray &name, QDError *failure) {
        return !attributes || attributes->applyTo(parent, name, failure);
    };
    return SafePath::openFolder(path, error, -1, created).isValid();
}

bool deleteItem(const QString &path, QDError *error)
{
    QDError failure;
    const std::optional<SafePath::Location> item = SafePath::locate(path, &failure);
    if (!item) {
        // A folder on the way that does not exist: nothing is there.
        return failure.code() == ENOENT || QDError::fail(error, failure);
    }
    return FileTree::remove(item->folder.get(), item->name, error);
}

bool trashItem(const QString &path, QDError *error)
{
    const std::optional<SafePath::Location> item = SafePath::locateExisting(path, error);
    return item && Trash::moveToTrash(path, item->folder.get(), item->name, error);
}

bool changeAttributes(const QString &path, const FileAttributes &attributes, QDError *error)
{
    const std::optional<SafePath::Location> item = SafePath::locate(path, error);
    return item && attributes.applyTo(item->folder.get(), item->name, error);
}

bool perform(const QVariantMap &operation, QDError *error)
{
    const std::optional<QString> action = text(operation, actionKey);
    if (!action)
        return PathwrightError::fail(error, EINVAL, QStringLiteral("an operation without an action"));
    const std::optional<QString> source = text(operation, sourcePathKey);
    const std::optional<QString> destination = text(operation, destinationPathKey);
    const QVariant attributeValue = operation.value(attributesKey);
    std::optional<FileAttributes> attributes;
    if (attributeValue.isValid()
        && (*action == QLatin1String("mkdir") || *action == QLatin1String("changeAttributes"))) {
        if (attributeValue.typeId() != QMetaType::QVariantMap)
            return PathwrightError::fail(error, EINVAL, QStringLiteral("the attributes are no dictionary"));
        attributes = FileAttributes::fromDictionary(attributeValue.toMap(), error);
        if (!attributes)
            return false;
    }

    if (*action == QLatin1String("copy")) {
        if (!source || !destination)
            return needs(error, *action, source ? destinationPathKey : sourcePathKey);
        return copyItem(*source, *destination, error);
    }
    if (*action == QLatin1String("mkdir")) {
        if (!source)
            return needs(error, *action, sourcePathKey);
        return makeFolder(*source, attributes, error);
    }
    if (*action == QLatin1String("move")) {
        if (!source || !destination)
            return needs(error, *action, source ? destinationPathKey : sourcePathKey);
        return moveItem(*source, *destination, error);
    }
    if (*action == QLatin1String("delete")) {
        if (!source)
            return needs(error, *action, sourcePathKey);
        return deleteItem(*source, error);
    }
    if (*action == QLatin1String("trash")) {
        if (!source)
            return needs(error, *action, sourcePathKey);
        return trashItem(*source, error);
    }
    if (*action == QLatin1String("changeAttributes")) {
        if (!source || !attributes)
            return needs(error, *action, source ? attributesKey : sourcePathKey);
        return changeAttributes(*source, *attributes, error);
    }
    if (*action == QLatin1String("chown") || *action == QLatin1String("tar")) {
        const std::optional<QStringList> list = arguments(operation);
        if (!list)
            return needs(error, *action, argumentsKey);
        if (*action == QLatin1String("chown")) {
            const std::optional<ChownCommand> command = ChownCommand::parse(*list, error);
            return command && command->perform(error);
        }
        const std::optional<TarCommand> command = TarCommand::parse(*list, error);
        return command && command->perform(error);
    }
    return PathwrightError::fail(error, EINVAL, QStringLiteral("unknown action %1").arg(*action));
}

// The name of the failure line in the log: the file manager's operation for
// the three that go through one, else the action word.
QString logName(const QVariantMap &operation)
{
    const QString action = operation.value(actionKey).toString();
    if (action == QLatin1String("copy"))
        return QStringLiteral("CopyFile");
    if (action == QLatin1String("move"))
        return QStringLiteral("MoveFile");
    if (action == QLatin1String("trash"))
        return QStringLiteral("TrashFile");
    return action.isEmpty() ? QStringLiteral("Operation") : action;
}

} // namespace

bool FileOperationPerformer::performOperation(const QVariant &operation, QDError *error)
{
    if (operation.typeId() != QMetaType::QVariantMap)
        return PathwrightError::fail(error, EINVAL, QStringLiteral("an operation that is no dictionary"));
    return perform(operation.toMap(), error);
}

QByteArray FileOperationPerformer::describe(const QVariant &operation)
{
    if (operation.typeId() == QMetaType::QVariantMap)
        return QJsonDocument(QJsonObject::fromVariantMap(operation.toMap())).toJson(QJsonDocument::Compact);
    const QByteArray wrapped =
        QJsonDocument(QJsonArray {QJsonValue::fromVariant(operation)}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

bool FileOperationPerformer::performRequest(const QVariant &request)
{
    if (request.typeId() != QMetaType::QVariantList)
        return true;
    for (const QVariant &operation : request.toList()) {
        QDError error;
        if (performOperation(operation, &error))
            continue;
        qWarning().noquote()
            << QStringLiteral("Pathwright %1 error: %2").arg(logName(operation.toMap()), error.description());
        std::fprintf(stderr, "Pathwright: Couldn't perform operation: %s\n", describe(operation).constData());
        std::fflush(stderr);
        return false;
    }
    return true;
}
