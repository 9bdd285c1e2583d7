#pragma once

#include "access/CorvanOfficeFileNodeResult.h"
#include "database/QDTypedQuery.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "officefiles/TemplateDownloadPickerTableViewController.h"
#include "officefiles/TemplateNodeTableViewController.h"
#include "records/CorvanOfficeFileNode.h"
#include "ui/KRWindowController.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewController.h"

#include <QImage>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class OfficeFilesTemplatesManager;
class QLineEdit;
class QPushButton;

// The download picker window: the template folders on the left, the
// chosen folder's downloadable templates on the right, with a search field
// and the download button of the selected template.
class TemplateDownloadPickerPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit TemplateDownloadPickerPanelController(QObject *parent = nullptr);

    TemplateNodeTableViewController *templateNodeTableViewController() const { return m_folders; }
    TemplateDownloadPickerTableViewController *templateDownloadPickerTableViewController() const
    {
        return m_templates;
    }
    QPushButton *downloadButton() const { return m_downloadButton; }
    QLineEdit *searchField() const { return m_searchField; }

    // Selects the folder alone in the folder list.
    void selectTemplateFolder(const CorvanOfficeFileNode &folder);
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    void updateDownloadButton();

    TemplateNodeTableViewController *m_folders = nullptr;
    TemplateDownloadPickerTableViewController *m_templates = nullptr;
    QLineEdit *m_searchField = nullptr;
    QPushButton *m_downloadButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
