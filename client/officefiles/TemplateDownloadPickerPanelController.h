#pragma once

#include "access/CorvanOfficeFileNodeResult.h"
#include "database/QDTypedQuery.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "officefiles/TemplateDownloadPickerTableViewController.h"
#include "officefiles/TemplateDownloadViewController.h"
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
class QLabel;
class QLineEdit;
class QPushButton;

// The download picker window: the template download view (the template
// folders, and the chosen folder's downloadable templates) with a search
// field, the preview of the selected template's sample and the download
// button of the selected template.
class TemplateDownloadPickerPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit TemplateDownloadPickerPanelController(QObject *parent = nullptr);

    TemplateDownloadViewController *templateDownloadViewController() const { return m_lists; }
    QWidget *tableViewSpace() const { return m_tableViewSpace; }
    QPushButton *downloadButton() const { return m_downloadButton; }
    QLabel *catalogueNotice() const { return m_catalogueNotice; }
    QLineEdit *searchField() const { return m_searchField; }
    // The selected template's picture.
    QLabel *templatePreview() const { return m_templatePreview; }

    // Selects the folder alone in the view's folder list.
    void selectTemplateFolder(const CorvanOfficeFileNode &folder);
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    void updateDownloadButton();
    void updateTemplatePreview();

    TemplateDownloadViewController *m_lists = nullptr;
    QWidget *m_tableViewSpace = nullptr;
    QLineEdit *m_searchField = nullptr;
    QPushButton *m_downloadButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_catalogueNotice = nullptr;
    QLabel *m_templatePreview = nullptr;
};
