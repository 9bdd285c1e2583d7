#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

class QMimeData;

// vCards dropped on the contact lists (the patient search list and the lists
// of the other kinds): vCard data ("text/vcard", "text/x-vcard") or dropped
// vCard files. Dropped files are outside input: only local files ending in
// ".vcf", none larger than 32 MB, are read.
namespace VCardDrops {

bool isVCardFile(const QUrl &url);
// Whether the drop carries vCard data or at least one vCard file.
bool offersVCards(const QMimeData *data);
// The single cards of the drop, in order: those of its vCard data when it
// carries some, else those of its vCard files.
QList<QByteArray> cardsOfDrop(const QMimeData *data);
// Shows the shared vCard import panel with the cards, read as contacts of
// the kind (1 patient ... 5 referrer).
void openImportPanel(const QList<QByteArray> &cards, quint32 contactType);

} // namespace VCardDrops
