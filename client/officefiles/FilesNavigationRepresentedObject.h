#pragma once

#include "records/CorvanOfficeFileNode.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

// What the "Edit Template File" command of a template menu hands to the
// office files navigation: the folder to show, the label of the oldest
// ancestor the navigation may climb to, and the window its later sheets and
// alerts attach to (the print button's, set when the button copies the
// command into its own menu).
class FilesNavigationRepresentedObject
{
public:
    std::optional<CorvanOfficeFileNode> officeFileNode;
    QString oldestAncestorNodeLabel;

    QWidget *parentWindow() const { return m_parentWindow.data(); }
    void setParentWindow(QWidget *window) { m_parentWindow = window; }

private:
    QPointer<QWidget> m_parentWindow;
};
