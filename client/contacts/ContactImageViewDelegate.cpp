/*
 * Gives the delegate interface its one compiled definition, the destructor; the interface's other
 * method has its default answer, an empty list, in the class itself.
 */
#include "contacts/ContactImageViewDelegate.h"

#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "contacts/ContactDataObject.h"
#include "contacts/ContactImageView.h"
#include "contacts/ContactTexts.h"
#include "contacts/ImageFaces.h"
#include "contacts/PersonSearchHost.h"
#include "interchange/KRContactManager.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/ImageEditorPanelController.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "mediabrowser/MetablobPickerViewController.h"
#include "records/CorvanContact.h"
#include "records/CorvanPerson.h"
#include "support/ArrayAdditions.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <algorithm>

// Defaulted here and not in the class, so that the virtual destructor has a single definition in
// this unit. It must stay virtual: otherwise deleting an implementer through a pointer to the
// interface would be undefined.
ContactImageViewDelegate::~ContactImageViewDelegate() = default;
