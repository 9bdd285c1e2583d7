#pragma once

#include "uilists/KRTableViewController.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

// A narrow list tied to a controller list: the controller's shown rows
// (already filtered by its search) in its order, with no search of its own,
// and one selection for both. A single row chosen here is scrolled into
// view in the controller unless it is already its first shown row; when the
// controller's scrolling ends, its first shown row is brought into view
// here. The delete key deletes through the controller.
class KRThumbnailTableViewController : public KRTableViewController
{
    Q_OBJECT

public:
    explicit KRThumbnailTableViewController(QObject *parent = nullptr);
    ~KRThumbnailTableViewController() override;

    KRTableViewController *controllerTableViewController() const { return m_controller; }
    // Follows the list (none: shows nothing).
    void setControllerTableViewController(KRTableViewController *controller);

protected:
    // How the controller shows a row chosen here; by default it scrolls to
    // it, animated.
    virtual void scrollControllerToDataObject(const std::shared_ptr<KRDataObject> &row);
    // The delete key here: the controller's own deletion.
    virtual void deleteInController() = 0;

private:
    void followRows();
    void ownSelectionDidChange();
    void controllerSelectionDidChange();
    void controllerScrollingDidEnd();

    QPointer<KRTableViewController> m_controller;
    QList<QMetaObject::Connection> m_connections;
    bool m_following = false;
};
