// A stand-in for a snapshot's corvan_utility: it notes how it was started and
// then follows a script from CORVAN_STAND_IN_SCRIPT, one step per line:
//
//   report <class> <code> <message>   a status report (kept until the next
//                                     flush, wait or end, then written at once)
//   wait <file>                       waits until the file exists (30 s at most)
//   flush                             writes the reports kept so far
//   oversized                         a frame header announcing 1 GiB
//   stray <type> <payload>            a whole frame that is no report (kept
//                                     like a report)
//   sleep <seconds>
//   exit <status> | kill              ends
//
// CORVAN_STAND_IN_LOG names a file that gets "uid=<uid>", one argument per
// line and "--" for every start.

#include "services/MessageHandler.h"
#include "support/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

QByteArray pending;

void flush()
{
    qsizetype written = 0;
    while (written < pending.size()) {
        const ssize_t count =
            ::write(STDOUT_FILENO, pending.constData() + written, size_t(pending.size() - written));
        if (count <= 0)
            break;
        written += count;
    }
    pending.clear();
}

QByteArray frame(qint64 type, const QByteArray &payload, quint32 length)
{
    QByteArray bytes;
    for (const quint32 value : {quint32(type), length})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((value >> shift) & 0xff));
    return bytes + payload;
}

} // namespace

int main(int argc, char **argv)
{
    if (const char *log = ::getenv("CORVAN_STAND_IN_LOG")) {
        QFile file(QString::fromLocal8Bit(log));
        if (file.open(QIODevice::Append)) {
            file.write("uid=" + QByteArray::number(::getuid()) + '\n');
            for (int i = 1; i < argc; ++i)
                file.write(QByteArray(argv[i]) + '\n');
            file.write("--\n");
        }
    }
    const QList<QByteArray> steps = qgetenv("CORVAN_STAND_IN_SCRIPT").split('\n');
    for (const QByteArray &step : steps) {
        const QList<QByteArray> words = step.split(' ');
        const QByteArray verb = words.value(0);
        if (verb == "report") {
            const QVariantMap report {{QStringLiteral("statusClass"), words.value(1).toLongLong()},
                                      {QStringLiteral("statusCode"), words.value(2).toLongLong()},
                                      {QStringLiteral("statusMessage"),
                                       QString::fromUtf8(step.mid(verb.size() + words.value(1).size()
                                                                  + words.value(2).size() + 3))}};
            const QByteArray payload = *PropertyList::serialize(report, PropertyList::Format::Binary);
            pending += frame(MessageHandler::PropertyListMessageType, payload, quint32(payload.size()));
        } else if (verb == "flush") {
            flush();
        } else if (verb == "wait") {
            flush();
            for (int i = 0; i < 3000 && !QFileInfo::exists(QString::fromLocal8Bit(words.value(1))); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else if (verb == "stray") {
            const QByteArray payload = step.mid(verb.size() + words.value(1).size() + 2);
            pending += frame(words.value(1).toLongLong(), payload, quint32(payload.size()));
        } else if (verb == "oversized") {
            pending += frame(MessageHandler::PropertyListMessageType, QByteArray(), 1u << 30);
            flush();
        } else if (verb == "sleep") {
            flush();
            std::this_thread::sleep_for(std::chrono::seconds(words.value(1).toInt()));
        } else if (verb == "kill") {
            flush();
            ::raise(SIGKILL);
        } else if (verb == "exit") {
            flush();
            return words.value(1).toInt();
        }
    }
    flush();
    return 0;
}
