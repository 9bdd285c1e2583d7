#pragma once

#include "shell/UpdateFeedItem.h"
#include "shell/UpdateSettings.h"
#include "shell/WebReply.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;
class QObject;

// What the client's update checks share: their settings, one way to ask a
// web service, and the reader of update feeds.

// A GET that ignores every cache, follows redirects that stay as safe as
// the request, ends after the time-out without progress, and calls done
// exactly once on the context's thread, unless the context goes first.
void getWebResource(QNetworkAccessManager &network, QNetworkRequest request, int timeoutMilliseconds,
                    QObject *context, std::function<void(const WebReply &reply)> done);

// The enclosures of a feed in document order, each with its item's title
// and link; none when the text is not well-formed XML or its root is not
// "rss".
std::optional<QList<UpdateFeedItem>> parseUpdateFeed(const QByteArray &xml);
