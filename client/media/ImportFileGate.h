#pragma once

#include "support/CheckedFile.h"

#include <QList>
#include <QString>
#include <QStringList>

// The one way files the person dropped or chose come into an import: which
// files a list of paths stands for, which of them were left out and why,
// and the alert that tells the person so. The files themselves are then
// opened through CheckedFile, never by their path alone.
namespace ImportFileGate {

struct LeftOut
{
    QString path;
    CheckedFile::Refusal refusal = CheckedFile::Refusal::None;
};

struct Selection
{
    QStringList files; // ordinary files, in order
    QList<LeftOut> leftOut; // in order
};

// A path that names an ordinary file stands for itself; a folder (not a
// link to one) for the ordinary files directly inside it, hidden entries
// and sub-folders skipped. Links, pipes, devices, sockets and unreadable
// files, dropped themselves or found in a folder, are left out with their
// reason; a path with nothing at it is skipped without a word.
Selection select(const QStringList &paths);

// The line of the alert that names the file and its reason.
QString reasonText(const LeftOut &leftOut);
// One alert naming every file left out and why; nothing when none was.
void tellLeftOut(const QList<LeftOut> &leftOut);

} // namespace ImportFileGate
