#pragma once

#include "media/BlobActivityTableViewController_DataObject.h"
#include "media/KRBlobManager.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewController.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;

// The transfers of this workstation in progress, one row each (its message
// and a bar of the bytes moved, busy while the size is unknown), under a
// header with the title and the connection's state. The list follows the
// facade's activeOperations: a row appears when a transfer starts and goes
// once its completion has run. It has no live query, and a new data layer
// neither clears nor reloads it: the facade restarts or ends its transfers
// itself.
class BlobActivityTableViewController : public KRTableViewController
{
    Q_OBJECT
    Q_PROPERTY(QString connectionString READ connectionString NOTIFY connectionStringChanged)

public:
    // Follows the facade given (not owned), else the program's.
    explicit BlobActivityTableViewController(KRBlobManager *blobManager = nullptr, QObject *parent = nullptr);
    ~BlobActivityTableViewController() override;

    void setUp() override;
    std::shared_ptr<KRDataObject> dataObjectInstance() const override;

    // Rebuilds the rows: a transfer keeps its row object, a new one gets a
    // new row, rows of transfers no longer listed go.
    void setActiveOperations(const QList<KRBlobManager::Operation> &operations);
    const QList<KRBlobManager::Operation> &activeOperations() const { return m_activeOperations; }

    // The connection's state as the login manager words it; empty when the
    // source says nothing.
    QString connectionString() const;

    QFrame *titleBox() const { return m_titleBox; }
    QLabel *titleField() const { return m_titleField; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void connectionStringChanged();

protected:
    void loadView() override;

private:
    void followConnectionString();
    void followProgress();

    QPointer<KRBlobManager> m_blobManager;
    QMetaObject::Connection m_binding;
    QMetaObject::Connection m_connectionStringLink;
    QList<QMetaObject::Connection> m_progressLinks;
    QList<KRBlobManager::Operation> m_activeOperations;
    QFrame *m_titleBox = nullptr;
    QLabel *m_titleField = nullptr;
    QLabel *m_connectionField = nullptr;
};
