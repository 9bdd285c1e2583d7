#include "catalogue/CatalogueListDataSource.h"

#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"
#include "uilists/KRTableViewController.h"

#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>

CatalogueListDataSource::~CatalogueListDataSource() = default;

QVariant CatalogueListDataSource::data(const QModelIndex &index, int role) const
{
    if (role != Qt::ForegroundRole && role != Qt::DecorationRole)
        return KRDataSourceArrayController::data(index, role);
    const QVariant plain = KRDataSourceArrayController::data(index, role);
    const std::shared_ptr<KRDataObject> row = dataObjectAtRow(index.row());
    KRTableViewController *list = controller();
    if (plain.isValid() || !row || !list || index.column() >= list->columns().size())
        return plain;
    const QString key = list->columns()[index.column()].keyPath;
    if (role == Qt::ForegroundRole) {
        // A selected row keeps the selection's text colour.
        if (row->isSelected())
            return {};
        const QColor color = row->valueForKey(key + QLatin1String("FontColor")).value<QColor>();
        return color.isValid() ? QVariant(color) : QVariant();
    }
    QImage image = row->valueForKey(key + QLatin1String("Image")).value<QImage>();
    if (image.isNull())
        return {};
    // A template mark takes the text colour, so it shows on dark rows too.
    if (ImageResources::isTemplateImage(image))
        image = ImageBadge::imageWithTintColor(image, QGuiApplication::palette().color(QPalette::Text));
    // As an icon, drawn at the table's icon size.
    return QIcon(QPixmap::fromImage(image));
}
