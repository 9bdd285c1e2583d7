/*
 * Serves the stored snapshot dictionaries as a read-only table, looking up each cell's text by key
 * when a view asks for it. Rows keep the order of the list passed in, so the bold row 0 is the
 * newest snapshot only if the caller puts it first. Header titles come from the texts object,
 * which is not owned here and must outlive the model.
 */
#include "SnapshotsModel.h"

#include "LocalizedStrings.h"
#include "SnapshotMethods.h"

#include <QFont>

SnapshotsModel::SnapshotsModel(LocalizedStrings *texts, QObject *parent)
    : QAbstractTableModel(parent)
    , m_texts(texts)
{
    // Titles are read afresh on each request, so announcing sections 0 to 2 is enough; cell texts
    // stay as stored until setSnapshots replaces them.
    connect(texts, &LocalizedStrings::currentLanguageBundleChanged, this,
            [this] { emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1); });
}

void SnapshotsModel::setSnapshots(const QList<QVariantMap> &snapshots)
{
    // The reset makes attached views drop their selection and indexes, which could otherwise point
    // past a shorter list.
    beginResetModel();
    m_snapshots = snapshots;
    endResetModel();
}

int SnapshotsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_snapshots.size());
}

int SnapshotsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SnapshotsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_snapshots.size())
        return {};
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(index.row() == 0);
        return font;
    }
    if (role != Qt::DisplayRole)
        return {};
    const QVariantMap &snapshot = m_snapshots.at(index.row());
    switch (index.column()) {
    case DateColumn:
        return snapshot.value(SnapshotMethods::BackupDateKey).toString();
    case TimeColumn:
        return snapshot.value(SnapshotMethods::BackupTimeKey).toString();
    case VersionColumn:
        return snapshot.value(QStringLiteral("serverVersion")).toString();
    default:
        return {};
    }
}

QVariant SnapshotsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn:
        return m_texts->backupDateTableHeaderTitle();
    case TimeColumn:
        return m_texts->timeTableHeaderTitle();
    case VersionColumn:
        return m_texts->versionTableHeaderTitle();
    default:
        return {};
    }
}
