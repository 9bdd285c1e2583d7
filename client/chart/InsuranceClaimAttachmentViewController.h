#pragma once

#include "chart/InsuranceClaimAttachmentTableViewController.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QDQuery;
class QPushButton;

// The documents attached to one insurance claim, and the ways to add more:
// files from the file system (chosen or dropped) and copies of media items
// already in the patient's chart. The claim screens embed it and give it the
// one selected claim.
class InsuranceClaimAttachmentViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit InsuranceClaimAttachmentViewController(QObject *parent = nullptr);
    ~InsuranceClaimAttachmentViewController() override;

    const std::optional<CorvanInsuranceClaim> &currentInsuranceClaim() const
    {
        return m_currentInsuranceClaim;
    }
    void setCurrentInsuranceClaim(const std::optional<CorvanInsuranceClaim> &claim);
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    bool hasFiles() const;
    bool hasSelectedFiles() const;
    bool canImportFilesFromFileSystem() const;
    double zoomValue() const { return m_zoomValue; }
    void setZoomValue(double zoom) { m_zoomValue = zoom; }

    // Files dropped or chosen: each imported as an attachment of the claim;
    // a source is deleted after its own successful import when asked; each
    // failed file is reported by name.
    bool canImportFilesAtPaths(const QStringList &paths) const;
    bool importFilesAtPaths(const QStringList &paths, bool deleteSourceFilesAfterCompletion);
    // The open panel of the media store for the claim.
    bool importFilesFromFileSystem();
    void addAttachmentFromFileSystem();
    // Copies of media items picked from the claim's patient's chart, in the
    // media picker as a sheet on this view's window.
    void addAttachmentFromMediaView();

    InsuranceClaimAttachmentTableViewController *attachmentList() const { return m_list; }
    QWidget *browserViewSpace() const { return m_browserViewSpace; }
    QPushButton *addFromFileSystemButton() const { return m_addFilesButton; }
    QPushButton *addFromMediaButton() const { return m_addMediaButton; }

signals:
    void hasFilesChanged();

protected:
    void loadView() override;

private:
    void updateButtons();

    std::optional<CorvanInsuranceClaim> m_currentInsuranceClaim;
    std::shared_ptr<QDQuery> m_viewQuery;
    double m_zoomValue = 1.0;
    QWidget *m_browserViewSpace = nullptr;
    QPointer<InsuranceClaimAttachmentTableViewController> m_list;
    QPushButton *m_addFilesButton = nullptr;
    QPushButton *m_addMediaButton = nullptr;
};
