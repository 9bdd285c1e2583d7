#pragma once

#include <QString>
#include <QStringList>

// A named way out for text messages, where the messages application stood:
// a program run without a shell, or a request to a web service.
struct TextGatewaySettings
{
    enum class Kind { Command, Http };

    QString name;
    Kind kind = Kind::Command;
    // Command: the program and its arguments; an argument that is exactly
    // "{number}", "{text}" or "{file}" becomes that value, whole, and no
    // other argument may hold a placeholder.
    QStringList command;
    // Http: the address the message is posted to (https, or http on the
    // loopback only) as a form with the fields "to", "text" and, for a
    // file, "file" (its path).
    QString url;
    // The most characters the gateway takes; longer texts are refused, never
    // cut (0: no limit).
    int maxLength = 0;
    int timeoutMs = 30000;

    // The first fault of the settings, or an empty text.
    QString fault() const;

    bool operator==(const TextGatewaySettings &) const = default;
};
