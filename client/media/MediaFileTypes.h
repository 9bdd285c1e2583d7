#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The one table of the file types the media store tells apart, by file
// extension and ignoring case ("Pdf", "WAV"): a history event is made of a
// PDF document or of a recording (any audio or movie type).
namespace MediaFileTypes {

bool isPDFFile(const QString &path);
bool isAudioFile(const QString &path);
// A PDF or a recording.
bool isPatientEventFile(const QString &path);
// Each list alone, for the viewers: a picture, a movie, a sound.
bool isImageFile(const QString &path);
bool isMovieFile(const QString &path);
bool isSoundFile(const QString &path);

// The paths of the local file URLs, in order; other URLs are left out.
QStringList localPathsOf(const QList<QUrl> &urls);

} // namespace MediaFileTypes
