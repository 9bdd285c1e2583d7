#pragma once

#include <QString>
#include <QUrl>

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
