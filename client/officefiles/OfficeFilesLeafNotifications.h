#pragma once

#include "records/CorvanOfficeFileNode.h"

#include <QObject>

// What every office files list hears of a detail view: a file saved by
// Edit Copy, as the import stored it, so that the list showing its folder
// selects it.
class OfficeFilesLeafNotifications : public QObject
{
    Q_OBJECT

public:
    static OfficeFilesLeafNotifications &shared();

signals:
    void didSaveFile(QObject *sender, const CorvanOfficeFileNode &node);
};
