/*
 * Answers a table row's questions for values out of its transfer. The four transfer keys read the
 * operation at the moment of asking, so nothing is cached and a repaint shows the current numbers.
 * Other keys go to the base class.
 */
#include "media/BlobActivityTableViewController_DataObject.h"

#include "media/BlobActivityTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/MobileObject.h"
#include "ui/PlainLabels.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QVBoxLayout>

// --- Row ----------------------------------------------------------------------

QVariant BlobActivityTableViewController_DataObject::valueForKey(const QString &key) const
{
    // A row whose transfer was not set yet has nothing to read from, so the base class answers.
    if (!m_fileOperation)
        return KRDataObject::valueForKey(key);
    if (key == QLatin1String("message"))
        return m_fileOperation->message();
    if (key == QLatin1String("totalBytes"))
        return m_fileOperation->totalBytes();
    if (key == QLatin1String("transferredBytes"))
        return m_fileOperation->transferredBytes();
    if (key == QLatin1String("isIndeterminate"))
        return m_fileOperation->isIndeterminate();
    return KRDataObject::valueForKey(key);
}
