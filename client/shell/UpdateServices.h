#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;
class QObject;

// What the client's update checks share: their settings, one way to ask a
// web service, and the reader of update feeds.

// The addresses and account of the update services. They are settings
// (QSettings "Corvan"/"Updates"); a key that is not set takes the default
// below. The token of the release service has no built-in value: without
// one the requests go without it.
struct UpdateSettings
{
    static inline const QString applicationFeedKey = QStringLiteral("applicationFeedURL");
    static inline const QString sampleDataFeedKey = QStringLiteral("sampleDataFeedURL");
    static inline const QString serverFeedKey = QStringLiteral("serverFeedURL");
    static inline const QString releaseServiceKey = QStringLiteral("releaseServiceURL");
    static inline const QString releaseAccountOwnerKey = QStringLiteral("releaseAccountOwner");
    static inline const QString releaseAccountApplicationKey = QStringLiteral("releaseAccountApplication");
    static inline const QString releaseAPITokenKey = QStringLiteral("releaseAPIToken");
    static inline const QString timeoutKey = QStringLiteral("requestTimeoutMilliseconds");

    QUrl applicationFeed; // the client's feed
    QUrl sampleDataFeed; // the feed of the client that carries the sample data
    QUrl serverFeed; // the database server's feed; none unless set
    QUrl releaseService; // the release-distribution service, without a path
    QString releaseAccountOwner;
    QString releaseAccountApplication;
    QString releaseAPIToken;
    int timeoutMilliseconds = 10000;

    // The settings of the program, with the defaults filled in.
    static UpdateSettings load();
};

// One answer of a web service. Every request ends in one: a reply, an
// error or a time-out.
struct WebReply
{
    bool transportError = false; // no answer: refused, aborted, timed out
    int status = 0; // the HTTP status, 0 without one
    QByteArray body;
    QUrl finalURL; // the address the request finally reached, after redirects

    // An answer with a 2xx status.
    bool succeeded() const { return !transportError && status >= 200 && status < 300; }
};

// A GET that ignores every cache, follows redirects that stay as safe as
// the request, ends after the time-out without progress, and calls done
// exactly once on the context's thread, unless the context goes first.
void getWebResource(QNetworkAccessManager &network, QNetworkRequest request, int timeoutMilliseconds,
                    QObject *context, std::function<void(const WebReply &reply)> done);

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

// The enclosures of a feed in document order, each with its item's title
// and link; none when the text is not well-formed XML or its root is not
// "rss".
std::optional<QList<UpdateFeedItem>> parseUpdateFeed(const QByteArray &xml);
