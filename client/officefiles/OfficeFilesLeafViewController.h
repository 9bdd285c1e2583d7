#pragma once

#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanPersonResult.h"
#include "database/QDTypedQuery.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "records/CorvanOfficeFileNode.h"
#include "records/CorvanPerson.h"
#include "results/CorvanContactAddressViewDataWithPersonIDResult.h"
#include "results/CorvanContactPhoneViewDataWithPersonIDResult.h"
#include "ui/KRViewController.h"
#include "uicontrols/LanguagePickerPopoverController.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

// The one node selected in an office files list, read again through a live
// query of its own, so a rename, a language change or a delete made on any
// workstation shows at once: a file with its picture, name, size, creation
// date and language (with "Edit Copy"), a person with the picture, name,
// first address and first phone (with "Go To Chart"), a folder with its
// name, creation date and creator. Without a node it shows a placeholder.
//
// Edit Copy is how a stored document changes: the original opens in its
// application, the user edits and saves it, and the result is imported as
// a new ordinary file beside the original (the original may then go). No
// word processor is driven from here, so before reading the edited file the
// view asks the user to close it while the office programs' lock file
// (".~lock.<name>#") beside it says it is still open.
class OfficeFilesLeafViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit OfficeFilesLeafViewController(QObject *parent = nullptr);
    ~OfficeFilesLeafViewController() override;

    // The width its buttons need side by side, as they now read.
    int buttonsWidth() const;

    // The media store that opens and imports files (the shared one unless
    // set).
    KRMetablobManager &mediaManager() const;
    void setMediaManager(KRMetablobManager *manager) { m_mediaManager = manager; }

    const std::optional<CorvanOfficeFileNode> &currentLeafNode() const { return m_currentLeafNode; }
    void setCurrentLeafNode(const std::optional<CorvanOfficeFileNode> &node);

    // As the live queries answer.
    std::optional<CorvanOfficeFileNode> fetchedOfficeFileNode() const;
    std::optional<CorvanPerson> fetchedPerson() const;
    bool isMetablobNode() const;
    bool isPersonNode() const;
    bool isDirectoryNode() const;
    MetablobDataObject *fileMetablobDataObject() const { return m_fileMetablob; }
    bool isDownloading() const;

    QImage nodeImage() const;
    // The captions and the values of the three information lines, each
    // joined by line feeds; null without a fetched node.
    QString nodeInfoPrefixString() const;
    QString nodeInfoString() const;
    QString languageButtonTitle() const;
    bool languageButtonHidden() const;
    QString actionButtonTitle() const;
    bool actionButtonHidden() const;

    // The widgets, for the containers and the tests.
    QWidget *dataView() const { return m_dataView; }
    QWidget *noSelectionView() const { return m_noSelectionView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *infoPrefixLabel() const { return m_infoPrefixLabel; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QPushButton *languageButton() const { return m_languageButton; }
    QPushButton *actionButton() const { return m_actionButton; }
    LanguagePickerPopoverController *languagePicker() const { return m_languagePicker; }

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // Actions.
    void showLanguagePickerPopover(QWidget *sender);
    // Writes the language into the stored media item (guarded); the
    // execution-error alert when it is refused.
    void setLanguageCode(const std::optional<QString> &languageCode);
    void actionButtonPressed();
    void goToPersonChart();
    void openMetablob();
    void editMetablob();

    // The lock file an office program keeps beside a document it has open.
    static QString officeLockFilePathForFile(const QString &path);

signals:
    // Any shown value changed.
    void contentChanged();

protected:
    void loadView() override;

private:
    void startFileNodeQuery(qint32 rowID);
    void fileNodeQueryDidUpdate();
    void personQueryDidUpdate();
    void dropPersonQueries();
    void dropFileMetablob();
    void dropImageMetablob();
    void updateView();
    // Edit Copy, after the user said the edit is saved.
    void importEditedFile(const QUrl &fileURL, const CorvanOfficeFileNode &original,
                          const CorvanMetablob &metablob);
    QWidget *sheetWindow() const;

    QPointer<KRMetablobManager> m_mediaManager;
    std::optional<CorvanOfficeFileNode> m_currentLeafNode;
    bool m_hasFileNodeQuery = false;
    QDTypedQuery<CorvanOfficeFileNodeResult> m_fileNodeQuery;
    QDTypedQuery<CorvanPersonResult> m_personQuery;
    QDTypedQuery<CorvanContactAddressViewDataWithPersonIDResult> m_personAddressQuery;
    QDTypedQuery<CorvanContactPhoneViewDataWithPersonIDResult> m_personPhoneQuery;
    // What the queries answered last (a failed run keeps it).
    std::optional<CorvanOfficeFileNode> m_fetchedNode;
    std::optional<qint32> m_followedPersonID;
    std::optional<CorvanPerson> m_fetchedPerson;
    std::optional<QString> m_firstAddress;
    std::optional<QString> m_firstPhone;
    QPointer<MetablobDataObject> m_fileMetablob;
    QPointer<MetablobDataObject> m_imageMetablob;
    QPointer<LanguagePickerPopoverController> m_languagePicker;

    QStackedWidget *m_stack = nullptr;
    QWidget *m_dataView = nullptr;
    QWidget *m_noSelectionView = nullptr;
    QLabel *m_noSelectionLabel = nullptr;
    QLabel *m_imageLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_infoPrefixLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    QPushButton *m_languageButton = nullptr;
    QPushButton *m_actionButton = nullptr;
};
