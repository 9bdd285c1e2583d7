#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// One release of an update feed (the RSS layout: an item per release, its
// enclosure carrying the versions as attributes with the prefix "corvan:").
// Attribute names are matched as they stand, prefix included.
struct UpdateFeedItem
{
    static inline const QString versionAttribute = QStringLiteral("corvan:version");
    static inline const QString shortVersionAttribute = QStringLiteral("corvan:shortVersionString");

    QString title; // the item's title
    QString version; // the build version, compared to pick the newest
    std::optional<QString> shortVersion; // the version people read
    QUrl downloadPage; // the item's link, else the enclosure's address

    QString displayVersion() const { return shortVersion.value_or(version); }
};
