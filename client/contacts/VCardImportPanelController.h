#pragma once

#include "records/CorvanStaff.h"
#include "ui/KRWindowController.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ContactDuplicatesTableViewController;
class QLabel;
class QProgressBar;
class QPushButton;
class VCardTableViewController;

// Turns dropped vCard data into contacts of one kind: the cards are read off
// the main thread into a list, the stored contacts resembling the selected
// card are shown beside it, a doctor may be chosen for imported patients,
// and the import runs in one transaction that stays open until the user
// keeps or undoes it. Opened by the patient search list and the contact
// lists when cards are dropped on them.
class VCardImportPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(bool canImport READ canImport NOTIFY canImportChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)

public:
    explicit VCardImportPanelController(QObject *parent = nullptr);
    ~VCardImportPanelController() override;

    void setUp() override;
    // Empties the list and forgets the doctor; a running read or import
    // goes on.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // Resets the panel and reads the cards (each item may hold several) as
    // contacts of the kind: 1 patient, 2 location, 3 insurance company, 4
    // supplier, 5 referrer.
    void updatePanelWithVCardArray(const QList<QByteArray> &vCardArray, quint32 type);
    void startLoadingWithVCardArray(const QList<QByteArray> &vCardArray, quint32 type);
    // Imports the listed cards in their displayed order.
    void startImporting();
    // While reading or importing: stop at the next card (an import is undone
    // when the panel began its transaction). Otherwise closes the panel.
    void cancelPressed();
    void showStaffPickerPopover(QWidget *sender);

    quint32 currentContactType() const { return m_currentContactType; }
    std::optional<QString> importContactTypeMessage() const;
    bool canImport() const;
    // Import's button follows canImport.
    bool canAccept() const override { return canImport(); }
    bool isProcessing() const { return m_isProcessing; }
    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    QString staffButtonTitle() const;
    int progressValue() const { return m_progressValue; }
    int progressMaxValue() const { return m_progressMaxValue; }
    const QString &progressMessage() const { return m_progressMessage; }

    VCardTableViewController *vCardTableViewController() const { return m_vCardList; }
    ContactDuplicatesTableViewController *contactDuplicatesTableViewController() const
    {
        return m_duplicatesList;
    }
    QPushButton *importButton() const { return acceptButton(); }
    QPushButton *staffButton() const { return m_staffButton; }
    QProgressBar *progressBar() const { return m_progressBar; }

signals:
    void canImportChanged();
    void isProcessingChanged();
    void progressChanged();
    // The import ended (kept, undone or cancelled).
    void importFinished();

protected:
    void loadWindow() override;

private:
    void setIsProcessing(bool processing);
    void setProgress(int value, const QString &message);
    void importNext(std::shared_ptr<struct VCardImportRun> run);
    void finishImport(const std::shared_ptr<struct VCardImportRun> &run);
    void retranslate();

    quint32 m_currentContactType = 0;
    std::optional<CorvanStaff> m_currentStaff;
    bool m_isProcessing = false;
    std::shared_ptr<std::atomic_bool> m_cancelProcessingPressed = std::make_shared<std::atomic_bool>(false);
    int m_progressValue = 0;
    int m_progressMaxValue = 100;
    QString m_progressMessage;

    VCardTableViewController *m_vCardList = nullptr;
    ContactDuplicatesTableViewController *m_duplicatesList = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageField = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_staffButton = nullptr;
};
