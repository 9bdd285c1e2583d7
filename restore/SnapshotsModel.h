#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariantMap>

class LocalizedStrings;

// The package's snapshots as a table: backup date, time and server version,
// the newest snapshot (row 0) in bold.
class SnapshotsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { DateColumn, TimeColumn, VersionColumn, ColumnCount };

    explicit SnapshotsModel(LocalizedStrings *texts, QObject *parent = nullptr);

    const QList<QVariantMap> &snapshots() const { return m_snapshots; }
    void setSnapshots(const QList<QVariantMap> &snapshots);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    LocalizedStrings *m_texts;
    QList<QVariantMap> m_snapshots;
};
