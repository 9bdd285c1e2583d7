/*
 * Fetches a web resource asynchronously and turns the XML of a release feed into a list.
 * getWebResource() packs every outcome into one WebReply, so a caller handles answers and failures
 * in a single callback. parseUpdateFeed() makes one forward pass, collecting enclosures as they
 * come and completing them at the end of their item, when its title and link are known. Neither
 * function calls the other; the parser takes bytes from any source.
 */
#include "shell/UpdateServices.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>
#include <QXmlStreamReader>

void getWebResource(QNetworkAccessManager &network, QNetworkRequest request, int timeoutMilliseconds,
                    QObject *context, std::function<void(const WebReply &)> done)
{
    const QUrl url = request.url();
    if (!url.isValid() || url.isRelative()) {
        // Goes through the event loop, so done is not called before this function has returned,
        // just as with a real request.
        QTimer::singleShot(0, context, [done = std::move(done)] {
            done(WebReply {true, 0, {}, {}, QStringLiteral("not a web address")});
        });
        return;
    }
    request.setTransferTimeout(timeoutMilliseconds);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done = std::move(done)] {
        // The reply is the sender of the signal being handled, so it must not be deleted on the
        // spot; it stays readable for the rest of this handler.
        reply->deleteLater();
        WebReply answer;
        // Without an HTTP answer the attribute is empty and toInt() gives 0. A 404 is thus an
        // answer with status 404, a refused connection is a transport error with status 0, and a
        // request cancelled after a 200 is still a transport error.
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An HTTP error status is an answer of its own; anything else that
        // went wrong is no answer.
        answer.transportError =
            reply->error() != QNetworkReply::NoError
            && (answer.status == 0 || reply->error() == QNetworkReply::OperationCanceledError);
        // An aborted reply is already closed and has nothing to read.
        if (reply->isOpen())
            answer.body = reply->readAll();
        answer.finalURL = reply->url();
        if (reply->error() != QNetworkReply::NoError)
            answer.errorString = reply->errorString();
        done(answer);
    });
    // A context that goes first leaves the reply to end on its own.
    QObject::connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
}

std::optional<QList<UpdateFeedItem>> parseUpdateFeed(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    // With namespaces off, a prefixed name such as "corvan:version" is compared as plain text and
    // the feed need not declare the prefix.
    reader.setNamespaceProcessing(false);
    QList<UpdateFeedItem> enclosures;
    int firstOfItem = 0;
    bool inItem = false;
    QString title;
    QUrl link;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.qualifiedName();
            // An error page (or anything else) is no feed.
            if (!sawRoot && name != u"rss")
                return std::nullopt;
            sawRoot = true;
            if (name == u"item") {
                inItem = true;
                // Marks where this item's enclosures begin: with two already collected it is 2,
                // and the loop at the item's end leaves entries 0 and 1 alone.
                firstOfItem = enclosures.size();
                title.clear();
                link.clear();
            } else if (inItem && name == u"title") {
                title = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (inItem && name == u"link") {
                link = QUrl(reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed());
            } else if (name == u"enclosure") {
                const QXmlStreamAttributes attributes = reader.attributes();
                UpdateFeedItem item;
                item.version = attributes.value(UpdateFeedItem::versionAttribute).toString();
                if (attributes.hasAttribute(UpdateFeedItem::shortVersionAttribute))
                    item.shortVersion = attributes.value(UpdateFeedItem::shortVersionAttribute).toString();
                item.downloadPage = QUrl(attributes.value(QLatin1String("url")).toString());
                enclosures.append(item);
            }
        } else if (reader.isEndElement() && reader.qualifiedName() == u"item" && inItem) {
            // The title and link may come after the enclosure.
            for (int i = firstOfItem; i < enclosures.size(); ++i) {
                enclosures[i].title = title;
                if (link.isValid() && !link.isEmpty())
                    enclosures[i].downloadPage = link;
            }
            inItem = false;
        }
    }
    // An error late in the text discards all that was read before it. A well-formed feed without
    // enclosures gives an empty list, not none.
    if (reader.hasError() || !sawRoot)
        return std::nullopt;
    return enclosures;
}
