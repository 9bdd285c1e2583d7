#pragma once

#include "media/KRBlobManager.h"
#include "uilists/KRDataObject.h"

#include <QString>
#include <QVariant>

#include <optional>

// One row of the blob activity list: one transfer of the facade. Rows are
// matched by their transfer, not by a row ID (they have none).
class BlobActivityTableViewController_DataObject : public KRDataObject
{
public:
    std::optional<qint64> rowID() const override { return std::nullopt; }
    QVariant valueForKey(const QString &key) const override;

    const KRBlobManager::Operation &fileOperation() const { return m_fileOperation; }
    void setFileOperation(const KRBlobManager::Operation &operation) { m_fileOperation = operation; }

private:
    KRBlobManager::Operation m_fileOperation;
};
