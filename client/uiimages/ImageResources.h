#pragma once

#include <QIcon>
#include <QImage>
#include <QSizeF>
#include <QString>

// The client's image resources, looked up by name. Screens ask the image
// factory (KRDataToImage) and the image operations (ImageBadge) for images
// rather than naming resources themselves.
//
// Resources are found through Qt's search path "corvanimages", which points at
// the program's built-in images (":/corvan/images") unless something set it
// before the first look-up.
namespace ImageResources {

inline constexpr char SearchPathPrefix[] = "corvanimages";

// The path of the resource file (name with its extension); empty when there
// is none.
QString pathForResource(const QString &fileName);

// The image of that name (without extension): a drawing ("name.svg") drawn
// at the device pixel ratio asked for, else the PNG image at the ratio its
// file name gives ("name@2x.png" when there is one and the ratio asks for
// it); a null image when there is none. Images whose name ends in
// "_template" are template images: shapes in black and alpha that screens
// tint.
QImage imageNamed(const QString &name, qreal devicePixelRatio = 1);

// The picture of that name as an icon for buttons and menus, holding it drawn
// at 1x and at 2x: a screen of either kind shows it drawn for its own pixels,
// never a scaled-up copy. At points when given, else at the picture's own
// size; a null icon when there is no picture.
QIcon iconNamed(const QString &name, const QSizeF &points = QSizeF());

// The desktop's icon for files with the extension (without the dot): the
// icon theme's for the file type, else the plain file icon.
QIcon iconForFileExtension(const QString &extension);

// Whether the image is a template image; copies of a template image are
// template images too, until they are marked otherwise.
bool isTemplateImage(const QImage &image);
void setTemplateImage(QImage &image, bool isTemplate);

// The image's size in points (its pixels over its device pixel ratio).
QSizeF pointSize(const QImage &image);

} // namespace ImageResources
