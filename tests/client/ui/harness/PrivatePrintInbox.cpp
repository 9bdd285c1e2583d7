// Every program that links the harness files its print inbox in a folder of
// its own, removed at its end, never in the user's home: the client makes
// the inbox at its first connection.

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

struct PrivatePrintInbox
{
    PrivatePrintInbox()
    {
        if (folder.isValid() && !qEnvironmentVariableIsSet("CORVAN_PDF_SERVICES_FOLDER"))
            qputenv("CORVAN_PDF_SERVICES_FOLDER", QFile::encodeName(folder.path()));
    }
    QTemporaryDir folder;
};

[[maybe_unused]] const PrivatePrintInbox privatePrintInbox;

} // namespace
