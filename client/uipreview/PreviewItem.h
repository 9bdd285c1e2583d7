#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

class QWidget;

// Something the preview panel can show: a file and its title.
class PreviewItem
{
public:
    virtual ~PreviewItem();
    // The file to show; an empty URL shows nothing.
    virtual QUrl previewItemURL() = 0;
    // Empty: the panel shows the file's name.
    virtual QString previewItemTitle() { return QString(); }
    virtual QVariant previewItemDisplayState() { return QVariant(); }
    // The file at that URL (from previewItemURL) is being handed to another
    // program, which reads it later: an item that removes its files keeps
    // this one.
    virtual void previewItemURLWillLeaveProgram(const QUrl &url) { Q_UNUSED(url); }
    // A view that shows the item better than the panel shows its file (a
    // contact card as a card rather than as a file of an unknown kind), made
    // after previewItemURL; the panel owns it. None: the panel shows the file.
    virtual QWidget *makePreviewItemView() { return nullptr; }
};
