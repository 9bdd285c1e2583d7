#pragma once

#include "platform/ServiceBrowser.h"

#include <QHash>

#include <memory>

struct AvahiClient;
struct AvahiServiceBrowser_;
struct AvahiThreadedPoll;

// The host's service discovery: the Avahi daemon, reached through
// libavahi-client on a poll thread of its own. The daemon's answers are
// handed to the main thread. Without a daemon nothing is found; while the
// system bus runs, a daemon that starts later is picked up, and one that goes
// away takes its services with it.
class AvahiServiceBrowser : public ServiceBrowser
{
    Q_OBJECT

public:
    explicit AvahiServiceBrowser(QObject *parent = nullptr);
    ~AvahiServiceBrowser() override;

    void searchForServices(const QString &type, const QString &domain) override;
    void stop() override;
    void resolve(const NetService &service) override;
    void stopResolving(const NetService &service) override;
    QString localHostName() const override;

    struct Poll;

private:
    std::unique_ptr<Poll> m_poll;
};
