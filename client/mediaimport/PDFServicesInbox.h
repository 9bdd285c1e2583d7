#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class PrintInboxWatcher;

// The program's entry for printouts, on the desktop: a folder named after
// the entry (the catalogue's "pdfServicesAliasName" in the current
// language, "Save PDF to Corvan Chart") inside the user's "PDF Services"
// folder, into which a printer driver or a print to file writes PDFs. Each
// complete PDF that lands there is told (pdfArrived), and the program shows
// the print-to-chart sheet for it.
//
// The entry exists from the first connection of a run until the program
// ends. A second client of the same user running beside the first makes an
// entry of its own under the first free numbered name ("… Chart-1"). The
// entry folder is the user's alone (0700), and nothing is ever deleted in
// it: the program removes only the entry it made, and only while it is
// empty, so a printout not yet filed is never lost; other items whose names
// merely begin with the entry's are left alone.
class PDFServicesInbox : public QObject
{
    Q_OBJECT

public:
    explicit PDFServicesInbox(QObject *parent = nullptr);
    ~PDFServicesInbox() override;

    // "~/PDF Services", or the folder CORVAN_PDF_SERVICES_FOLDER names
    // (the tests give each program a folder of its own).
    static QString defaultFolder();
    const QString &folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }

    // Makes (or takes again) the entry named entryName and watches it; any
    // entry this object made before is removed first. With another client
    // running, a name that is taken gets the first free number. False when
    // the folder or the entry cannot be made, or cannot be watched.
    // Alone, it first clears what earlier runs left (after a crash, or in
    // another language): the empty entries named by any of
    // leftoverNamesInEveryLanguage, as made or numbered ("… Chart-2"), go;
    // one that holds a file stays and is listed in waitingEntries().
    bool create(const QString &entryName, bool anotherInstanceIsRunning,
                const QStringList &leftoverNamesInEveryLanguage = {});
    // Stops watching; removes the entry this object made when it is empty,
    // and, when no other client runs, the empty entries that earlier runs
    // left under any of the names (one per language). Nothing that holds a
    // file is removed.
    void remove(const QStringList &entryNamesInEveryLanguage, bool anotherInstanceIsRunning);

    // The entry of this run; empty when none was made.
    const QString &entryPath() const { return m_entryPath; }
    // The entries of earlier runs that still hold files (printouts never
    // filed), as the last create found them; this run does not watch them.
    const QStringList &waitingEntries() const { return m_waiting; }

signals:
    void pdfArrived(const QString &path);

private:
    // The entries named by the names (as made, or numbered) in the folder,
    // other than this run's.
    QStringList leftoverEntries(const QStringList &names) const;

    QString m_folder;
    QStringList m_waiting;
    QString m_entryPath;
    // Whether the program made the folder (this run, or an earlier one that
    // ended without removing it): then it goes again once empty.
    bool m_madeFolder = false;
    PrintInboxWatcher *m_watcher = nullptr;
};
