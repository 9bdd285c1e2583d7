// Pathwright: performs one file-operation request with the rights it was
// started with (as root through the privileged launch, or as a plain child of
// its caller). Standard input and output carry the exchange: the request (a
// property-list message holding the list of operations), the reply
// {"successful": bool}, then the caller's closing message, after which the
// helper exits with status 0 whatever the outcome. Arguments are ignored.
#include "FileOperationPerformer.h"

#include "services/MessageHandler.h"

#include <QVariantMap>

#include <csignal>
#include <unistd.h>

int main()
{
    // A caller that has gone away must not end the helper before it exits
    // by itself.
    std::signal(SIGPIPE, SIG_IGN);

    MessageHandler input(STDIN_FILENO);
    MessageHandler output(STDOUT_FILENO);
    const QVariant request = input.receivePropertyList();
    const bool successful = FileOperationPerformer::performRequest(request);
    output.sendPropertyList(QVariantMap {{QStringLiteral("successful"), successful}});

    // The closing message, of any kind; the end of the input ends the wait
    // too.
    QByteArray closing;
    qint64 type = 0;
    input.receiveNextMessage(&closing, &type);
    return 0;
}
