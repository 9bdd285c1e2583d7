#pragma once

#include "mediabrowser/MetablobPickerPanelController.h"
#include "records/CorvanMetablob.h"
#include "ui/MobileView.h"
#include "ui/WeakDelegate.h"
#include "uipreview/PreviewPanel.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class ContactDataObject;
class CorvanContact;
class QMenu;
class QMimeData;

// Told by the picture view when the preview panel opens: the host may add
// items of its own after the picture. Held weakly; must be a QObject too.
class ContactImageViewDelegate
{
public:
    virtual ~ContactImageViewDelegate();
    virtual QList<std::shared_ptr<PreviewItem>> quicklookPreviewItems() { return {}; }
};
