#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// One language folder "<code>.lproj" of a program's resources, opened with
// its table "Localizable.strings" read. A folder is opened once per process:
// every later open of the same path gives the same object, which never
// changes and may be read from any thread.
class LanguageBundle
{
public:
    static constexpr const char *tableFileName = "Localizable.strings";

    // The folder at path; none when it is not a folder that can be read, or
    // when its table exists but cannot be read or parsed. A folder without a
    // table opens with an empty one.
    static std::shared_ptr<const LanguageBundle> open(const QString &path);

    QString path() const { return m_path; }
    // The folder's name without ".lproj".
    QString code() const { return m_code; }

    // The table's text for the key, or the fallback when the table lacks it.
    QString localizedString(const QString &key, const QString &fallback) const
    {
        return m_table.value(key, fallback);
    }
    std::optional<QString> find(const QString &key) const;
    const QHash<QString, QString> &table() const { return m_table; }

    // The path of a further resource inside the folder (it need not exist).
    QString pathForResource(const QString &name) const;

    LanguageBundle(QString path, QHash<QString, QString> table);

private:
    QString m_path;
    QString m_code;
    QHash<QString, QString> m_table;
};
