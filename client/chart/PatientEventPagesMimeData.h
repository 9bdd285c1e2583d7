#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a drag of history pages carries: the client's own record types, set
// when the drag starts, and for other programs the pages as one PDF file,
// offered as a file list but made only when a receiver first asks for that
// list (making it at every drag would stall each reorder within the strip,
// whose drops read only their own types). The file is made once per drag;
// a failure offers no file.
class PatientEventPagesMimeData : public QMimeData
{
    Q_OBJECT

public:
    // Makes the file and answers its path; none when it cannot.
    using FileMaker = std::function<std::optional<QString>()>;

    explicit PatientEventPagesMimeData(FileMaker makeFile);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    // Whether a receiver has asked for the file, and what came of it.
    bool fileRequested() const { return m_requested; }
    const std::optional<QString> &file() const { return m_file; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    FileMaker m_makeFile;
    mutable bool m_requested = false;
    mutable std::optional<QString> m_file;
};
