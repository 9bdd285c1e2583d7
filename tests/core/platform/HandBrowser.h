#pragma once

#include "platform/ServiceBrowser.h"

#include <QStringList>

// A browser a test drives by hand: it reports what the test tells it to and
// remembers what it was asked.
class HandBrowser : public ServiceBrowser
{
public:
    void searchForServices(const QString &type, const QString &domain) override
    {
        searches.append(type + QLatin1Char(' ') + domain);
    }
    void stop() override { ++stops; }
    void resolve(const NetService &service) override { resolving.append(service); }
    void stopResolving(const NetService &service) override { resolving.removeAll(service); }

    // A database server announced as the login sheet browses for it.
    static NetService server(const QString &name)
    {
        return {name, QStringLiteral("_postgresql._tcp."), QStringLiteral("local.")};
    }

    QStringList searches;
    QList<NetService> resolving;
    int stops = 0;
};
