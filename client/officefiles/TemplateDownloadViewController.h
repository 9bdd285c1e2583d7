#pragma once

#include "ui/KRViewController.h"

#include <QMetaObject>

class TemplateDownloadPickerTableViewController;
class TemplateNodeTableViewController;

// The template folders of the office file tree beside the catalogue's
// downloadable templates, coupled: the templates shown are those of the one
// selected folder, all of them while none or several are selected. The
// download picker window hosts it and preselects a folder through its
// folder list.
class TemplateDownloadViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit TemplateDownloadViewController(QObject *parent = nullptr);
    ~TemplateDownloadViewController() override;

    TemplateNodeTableViewController *templateNodeTableViewController() const { return m_folders; }
    TemplateDownloadPickerTableViewController *templateDownloadPickerTableViewController() const
    {
        return m_templates;
    }
    QWidget *templateNodeTableSpace() const { return m_templateNodeTableSpace; }
    QWidget *templateDownloadTableSpace() const { return m_templateDownloadTableSpace; }

protected:
    void loadView() override;

private:
    void followFolderSelection();

    TemplateNodeTableViewController *m_folders = nullptr;
    TemplateDownloadPickerTableViewController *m_templates = nullptr;
    QWidget *m_templateNodeTableSpace = nullptr;
    QWidget *m_templateDownloadTableSpace = nullptr;
    QMetaObject::Connection m_folderBinding;
};
