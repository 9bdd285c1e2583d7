#pragma once

#include "messaging/MemoryListRow.h"
#include "uilists/KRTableViewController.h"

#include <functional>

class QMimeData;

// The base of the messaging lists whose rows live in memory only: rows are
// appended, the delete key removes the selected ones, drops between rows go
// to the list, and its rows do not drag out.
class MemoryListTableViewController : public KRTableViewController
{
    Q_OBJECT

public:
    explicit MemoryListTableViewController(QObject *parent = nullptr);

    // Appends the rows, each numbered in the order of arrival.
    void appendRows(const QList<std::shared_ptr<MemoryListRow>> &rows);
    // Keeps only the rows the test keeps.
    void keepRows(const std::function<bool(const KRDataObject &row)> &keep);
    void flushTable();
    void removeSelectedRows();

    // Drops between rows; what a list takes is its own.
    virtual QStringList dropTypes() const = 0;
    virtual bool canAcceptDrop(const QMimeData *data, bool onRow) const = 0;
    virtual bool acceptDrop(const QMimeData *data, bool onRow) = 0;
    QMimeData *mimeDataForDraggedRows(const KRDataObjectList &) const { return nullptr; }
    // The picture beside a row's text in a column; none in the base.
    virtual QVariant decorationForRow(const KRDataObject &, int) const { return {}; }
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void itemsChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    // Names the list's columns in the current language: once the view is
    // made, and again when the language changes.
    virtual void retitle() = 0;

private:
    qint64 m_nextPlace = 1;
};
