#pragma once

#include "catalogue/CatalogueListDataSource.h"
#include "records/CorvanProduct.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QMimeData;

// The product list's model as a drag source: the dragged rows' products as
// an array of archived product records (CBOR; a column without a value is
// left out) under the program's private type, stamped as this process's.
// Reading is strict: only this process's drags, a bounded payload, and an
// array whose every element is an archived product with each column of its
// kind; anything else is refused whole.
class ProductDataSource : public CatalogueListDataSource
{
    Q_OBJECT

public:
    static inline const QString ProductArrayType =
        QStringLiteral("com.corvan.Corvan.CorvanProductArchivedArrayPboardType");
    // Payloads larger than this are refused unread.
    static constexpr qsizetype MaximumPayloadBytes = 1 << 20;

    using CatalogueListDataSource::CatalogueListDataSource;
    ~ProductDataSource() override;

    // Makes the rows draggable; the list calls it once its table is there.
    void enableDrags();

    static QByteArray encode(const QList<CorvanProduct> &products);
    static std::optional<QList<CorvanProduct>> decode(const QByteArray &payload);
    // The products of drag data, or none when it is not this process's
    // product drag.
    static std::optional<QList<CorvanProduct>> products(const QMimeData *mimeData);

    QMimeData *mimeData(const QModelIndexList &indexes) const override;
};
