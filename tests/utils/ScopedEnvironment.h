/*
 * Changes the process environment for the length of a scope: each change first records the old
 * value, and the destructor plays the records back.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

// Sets environment variables (a null value unsets one) and puts the
// previous values back when it goes.
class ScopedEnvironment
{
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char *, QString>> values)
    {
        for (const auto &[name, value] : values)
            set(name, value);
    }
    ~ScopedEnvironment()
    {
        // Newest first, so a name set twice ends at its oldest value: going from A to B to C saves
        // A, then B, and undoing gives B, then A.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }
    // A copy would put the same values back a second time, later.
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

    void set(const char *name, const QString &value)
    {
        // Saved before the change; nullopt keeps an unset variable apart from an empty one.
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};
