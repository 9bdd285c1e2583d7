#pragma once

#include "contacts/VCardTableViewController_DataObject.h"
#include "uilists/KRTableViewController.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <memory>

class KRSortTypeAndOrderPopUpButton;

// Reads dropped vCard data into rows of the import list: the cards are split
// and read on a worker thread, and each readable card becomes a row on the
// main thread, in card order. Cards that cannot be read give no row; those
// refused for their size are named to the finished handler.
namespace VCardReading {

struct Progress
{
    int index = 0; // 1-based
    int maximum = 0; // number of cards + 1
    QString message; // "i/max Processing 'name'..."
};
using ProgressHandler = std::function<void(const Progress &progress)>;
// The kept rows in card order; cancelled when the flag was set meanwhile;
// refused, the reason for each card that was refused unread (one past the
// size of any real card), in card order.
using FinishedHandler =
    std::function<void(const KRDataObjectList &rows, bool cancelled, const QStringList &refused)>;

// "Processing 'Ann Adams'..." for a card's person.
QString processingText(const std::optional<CorvanPerson> &contact);

// Nothing happens for an empty list. started() runs first with the maximum
// (on the main thread, like everything handed back); the handlers are
// dropped when the context goes.
void start(const QList<QByteArray> &vCardArray, quint32 type, QObject *context,
           std::shared_ptr<std::atomic_bool> cancelFlag, std::function<void(int maximum)> started,
           ProgressHandler progress, FinishedHandler finished);

} // namespace VCardReading

// The list of dropped cards in the vCard import panel: their names, status
// and duplicate counts; sorted by duplicates or names; the delete key takes
// rows off the list (nothing is deleted), the space bar previews the card.
class VCardTableViewController : public KRTableViewController,
                                 public VCardTableViewController_DataObjectDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool canImport READ canImport NOTIFY canImportChanged)

public:
    explicit VCardTableViewController(QObject *parent = nullptr);
    ~VCardTableViewController() override;

    bool canImport() const { return m_canImport; }
    // At least one row can be imported.
    void updateCanImport();
    bool isProcessing() const { return m_isProcessing; }
    // The person read from the first selected card.
    std::optional<CorvanPerson> selectedContact() const;

    // The list's own reading of dropped cards (the panel reads with its own
    // progress): the rows replace the list, then finished runs.
    void startLoadingWithVCardArray(const QList<QByteArray> &vCardArray, quint32 type,
                                    std::function<void(VCardTableViewController *list)> finished);
    // The read cards become the list, which hears their counts.
    void showCards(const KRDataObjectList &rows);
    void cancelConversion() { m_cancelConversionPressed->store(true); }
    int progressValue() const { return m_progressValue; }
    int progressMaxValue() const { return m_progressMaxValue; }
    QString progressMessage() const { return m_progressMessage; }

    void dataObjectDidUpdate(VCardTableViewController_DataObject *row) override;
    void dataObjectDuplicatesStatusDidChange(VCardTableViewController_DataObject *row) override;

    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    std::shared_ptr<KRDataObject> dataObjectInstance() const override;
    QList<std::shared_ptr<PreviewItem>> selectedQuicklookItems() const override;
    // Takes the selected rows off the list.
    void removeSelectedRows();

signals:
    void canImportChanged();
    void selectedContactChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    bool m_canImport = false;
    bool m_isProcessing = false;
    std::shared_ptr<std::atomic_bool> m_cancelConversionPressed = std::make_shared<std::atomic_bool>(false);
    int m_progressValue = 0;
    int m_progressMaxValue = 0;
    QString m_progressMessage;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
};
