#pragma once

#include "support/ArrayAdditions.h"
#include "support/CheckedFile.h"

#include <QList>
#include <QString>
#include <QStringList>

// The one way files the person dropped or chose come into an import: which
// files a list of paths stands for, which of them were left out and why,
// and the alert that tells the person so. The files themselves are then
// opened through CheckedFile, never by their path alone.
namespace ImportFileGate {

using LeftOut = ArrayAdditions::BlobImportLeftOut;
using Selection = ArrayAdditions::BlobImportSelection;

// The files of the paths as ArrayAdditions::corvanFilesForBlobImportAtPaths
// sorts them out: ordinary files and packages, folders for the files
// directly inside, links, pipes, devices and sockets left out.
Selection select(const QStringList &paths, bool expandFolders = true);

// The line of the alert that names the file and its reason.
QString reasonText(const LeftOut &leftOut);
// One alert naming every file left out and why; nothing when none was.
void tellLeftOut(const QList<LeftOut> &leftOut);
// The files of select, after the alert about those left out.
QStringList filesOrTold(const QStringList &paths, bool expandFolders = true);
// The ordinary file at the path, for an import of that one file; none,
// with the person told why (unless nothing is there), for anything else.
std::optional<CheckedFile> checkedOrTold(const QString &path);

} // namespace ImportFileGate
