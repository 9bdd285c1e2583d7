#pragma once

#include "interchange/KRContactManager.h"
#include "interchange/VCardConversionPanelControllerDelegate.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress sheet of the contact exports: writes persons to one file, a
// vCard file (one card per person, patient drags) or the CSV contact list
// (with the detail kinds the caller chose), while
// it shows each person being processed and offers to cancel. Each person's
// card or rows are built on a worker thread, one person at a time, so a
// cancel takes effect after at most one person; progress, the file writes
// and the delegate's messages happen on the main thread. Files are written
// for the owner only (0600).
class VCardConversionPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY progressChanged)
    Q_PROPERTY(double progressMaxValue READ progressMaxValue NOTIFY progressChanged)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY progressChanged)
    Q_PROPERTY(QString progressMessage READ progressMessage NOTIFY progressChanged)

public:
    explicit VCardConversionPanelController(QObject *parent = nullptr);
    ~VCardConversionPanelController() override;

    // Whether the logged-in staff member may export contact data of all
    // patients, as the program answers now (InterchangeHost); until the
    // program installs that, nobody may. Both exports check it where they
    // write.
    static bool mayExportContactData();

    void setUp() override;

    // Start an export as a sheet on the window; false, doing nothing, without
    // a window or destination, while an export runs, or without a person
    // among the contacts (other kinds are ignored). Without the permission
    // the permission alert shows and the answer is false. True means the
    // export started, not that a file was written. A delegate that is a
    // QObject and is destroyed meanwhile hears nothing.
    bool
    showModalSheetForWindowConvertVCardFromCorvanPersons(QWidget *window, const KRContactList &contacts,
                                                         const QUrl &saveToURL,
                                                         VCardConversionPanelControllerDelegate *delegate);
    bool showModalSheetForWindowExportCSVContactListFromCorvanPersons(
        QWidget *window, const KRContactList &contacts, bool showPhoneData, bool showAddressData,
        bool showEmailData, bool showWebsiteData, bool showMessagingData, const QUrl &saveToURL,
        VCardConversionPanelControllerDelegate *delegate);

    // The cancel button: the export stops before its next person and the
    // sheet closes with 0.
    void cancelConversion();
    // Indeterminate, still indicator; the cancel flag cleared.
    void resetPanel() override;

    bool isProcessing() const { return m_isProcessing; }
    bool cancelConversionPressed() const { return m_cancel && *m_cancel; }
    double progressMinValue() const { return 0; }
    double progressMaxValue() const { return m_progressMaxValue; }
    double progressValue() const { return m_progressValue; }
    const QString &progressMessage() const { return m_progressMessage; }

    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *messageField() const { return m_messageField; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void progressChanged();

protected:
    void loadWindow() override;

private:
    struct Export;
    bool canStart(QWidget *window, const KRContactList &contacts, const QUrl &url) const;
    void begin(QWidget *window);
    std::shared_ptr<Export> makeExport(const KRContactList &contacts, const QUrl &url,
                                       VCardConversionPanelControllerDelegate *delegate) const;
    void run(const std::shared_ptr<Export> &job);
    void setProgress(double value, const QString &message);
    void setProcessing(bool processing);
    void retranslate();
    QString text(const char *key) const;

    QProgressBar *m_progressBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageField = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_isProcessing = false;
    // Set by the user on the main thread and by a failing CSV step on the
    // worker; read by both.
    std::shared_ptr<std::atomic<bool>> m_cancel;
    double m_progressMaxValue = 100;
    double m_progressValue = 0;
    QString m_progressMessage;
};
