#pragma once

#include "platform/ServicesChannel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace ServicesChannel {

// The server of the services channel (see ServicesChannel.h), in the running
// client.
class Server : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<QString(const QString &service, const QStringList &files)>;

    explicit Server(Handler handler, QObject *parent = nullptr);
    ~Server() override;

    // Listens under the name (serverName() by default); false when another
    // live client already does.
    bool listen(const QString &name = serverName());
    QString fullServerName() const;

private:
    void answer(QLocalSocket *socket);

    Handler m_handler;
    QLocalServer *m_server = nullptr;
};

} // namespace ServicesChannel
