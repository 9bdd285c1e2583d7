#pragma once

#include "messaging/MemoryListTableViewController.h"
#include "records/CorvanPerson.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class ABPerson;
class QMimeData;

// The recipients of the bulk e-mail, one row per name and address, in
// memory only. Filled by dropping persons of the program's own lists or
// vCards (as data or as .vcf files); their rows are built on a worker
// thread and added on the main thread. An address is stored normalized
// (trimmed, without blanks, in lower case) and only when it is one; the
// list holds each address once.
class VCardEmailTableViewController : public MemoryListTableViewController
{
    Q_OBJECT
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY processingChanged)

public:
    static const QString PersonArchivedArrayPboardType;
    // The vCard kinds a desktop offers.
    static const QStringList VCardMimeTypes;

    explicit VCardEmailTableViewController(QObject *parent = nullptr);
    ~VCardEmailTableViewController() override;

    bool includeMultipleEmailsPerPerson() const { return m_includeMultiple; }
    void setIncludeMultipleEmailsPerPerson(bool include) { m_includeMultiple = include; }
    bool isProcessing() const { return m_isProcessing; }
    // "Processing Cards" while processing, else empty.
    QString processingMessage() const;

    // The address as stored, none when it is no address.
    static std::optional<QString> normalizedEmailFromAddress(const std::optional<QString> &address);
    // The rows of a person of a vCard: each valid address (or the first
    // only) under its best name label; none without an address.
    static KRDataObjectList tableViewDataObjectsFromABPerson(const ABPerson &person, bool includeMultiple);
    // Appends the rows whose address is not listed yet (nor earlier in the
    // batch); the rows appended.
    KRDataObjectList addDataObjects(const KRDataObjectList &rows);
    // Rows for the persons' stored addresses, read on a worker thread; false
    // when there is no person.
    bool startAddingCorvanPersons(const QList<CorvanPerson> &persons, bool includeMultiple);
    // Rows for every card of the blocks, read on a worker thread; false when
    // there is no data.
    bool startAddingABPersonsFromVCards(const QList<QByteArray> &blocks, bool includeMultiple);
    // The screen's sort button for the list: filled with the list's choices
    // (name, address) in the current language, its choice sorts the list.
    void setSortButton(KRSortTypeAndOrderPopUpButton *button);
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }
    void loadSortButton() override;
    // The recipients' rows as their own class.
    QList<std::shared_ptr<class VCardEmailTableViewController_DataObject>> recipients() const;

    // Drops between rows: persons, vCards, .vcf files; refused while
    // processing.
    QStringList dropTypes() const override;
    bool canAcceptDrop(const QMimeData *data, bool onRow) const override;
    bool acceptDrop(const QMimeData *data, bool onRow) override;

    // The search text against the row's text (case-insensitive wildcards).
    QList<Predicate> predicateTemplates() const override;
    std::shared_ptr<KRDataObject> dataObjectInstance() const override;

signals:
    void processingChanged();

protected:
    void retitle() override;

private:
    void setProcessing(bool processing);

    QPointer<KRSortTypeAndOrderPopUpButton> m_sortButton;
    bool m_includeMultiple = true;
    bool m_isProcessing = false;
};
