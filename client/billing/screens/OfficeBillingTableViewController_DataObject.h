#pragma once

#include "billing/screens/PatientBillingTableViewController_DataObject.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// One row of the office ledger: a patient's ledger row with the office's
// columns beside it (the patient's name, the staff member, each amount in a
// column of its own). Billed and received are the ledger query's debit and
// credit, so the office and the patients' ledgers always agree.
//
// The search matches thirteen texts of a row (searchKeyPaths), six of them
// amounts that ICU formats: a ledger of a year holds tens of thousands of
// rows, so the texts and their folded, joined search text are cached per
// result. The list computes the caches on a worker from the immutable results
// (cachedTextsForResult reads nothing else) and assigns them here on the
// main thread; until a row's cache for its current result is assigned, the
// texts are formatted when first read and kept. The running balance, hidden
// or shown as the list decides, is the one text joined at the search.
class OfficeBillingTableViewController_DataObject : public PatientBillingTableViewController_DataObject
{
public:
    struct CachedTexts
    {
        QString received;
        QString billed;
        QString tax1;
        QString tax2;
        QString units;
        QString total;
        QString date;
        std::optional<QString> type;
        QString balance;
        // The search's texts but the running balance, folded, each followed
        // by a NUL character.
        QString search;
        QString languageCode;
        // The whole search text, with the running balance's text shown and
        // with the "-" of a hidden balance: a keystroke reads them as they
        // are instead of joining a text per row.
        QString searchWithBalance;
        QString searchWithoutBalance;
    };
    // What the texts read beyond the result, looked up on the main thread:
    // the type names by tag, the text of an unknown date.
    struct Vocabulary
    {
        QString languageCode;
        QHash<qint32, QString> typeNames;
        QString dateUnknown;
    };
    static Vocabulary
    vocabularyForResults(const QList<const CorvanPatientBillingTableViewDataResult *> &results);
    // The cached texts of a result; safe on any thread. With the texts of
    // the row's previous result, only what differs is formatted again
    // (another workstation's insert moves the running balance of every later
    // row and nothing else).
    static CachedTexts cachedTextsForResult(const CorvanPatientBillingTableViewDataResult &result,
                                            const Vocabulary &vocabulary);
    static CachedTexts cachedTextsForResult(const CorvanPatientBillingTableViewDataResult &result,
                                            const Vocabulary &vocabulary, const CachedTexts &previousTexts,
                                            const CorvanPatientBillingTableViewDataResult &previousResult);
    // The texts kept for an earlier result of the row, with that result.
    // Texts once made are never changed: a worker reads them through the
    // shared pointer while the row takes others.
    std::optional<std::pair<std::shared_ptr<const CachedTexts>, std::shared_ptr<const QDResult>>>
    previousCachedTexts() const;
    // The key paths the office ledger's search looks in, in the order of
    // its search templates.
    static const QStringList &searchKeyPaths();

    // Computes the cached texts at once (on this thread).
    void updateValuesForPredicate();
    // Takes texts computed elsewhere for the result; ignored when the row
    // holds another result by now. Returns the texts and result the row held
    // before, for the caller to let go of where it likes.
    std::optional<std::pair<std::shared_ptr<const CachedTexts>, std::shared_ptr<const QDResult>>>
    assignCachedTexts(const std::shared_ptr<const QDResult> &forResult,
                      std::shared_ptr<const CachedTexts> texts);
    bool hasCurrentCachedTexts() const { return m_cache && m_cacheFor == dataResult(); }
    // The language changed: the texts are formatted anew.
    void invalidateCachedTexts()
    {
        m_cache.reset();
        forgetFoldedSearchText();
    }

    QString officeDateString() const;
    std::optional<QString> officeStaffString() const { return doctorLabel(); }
    std::optional<QString> officePatientNameString() const;
    std::optional<QString> officeTransactionTypeString() const { return texts().type; }
    std::optional<QString> officeProductString() const { return productString(); }
    std::optional<AttributedString> officeAmountReceivedAttrString() const;
    std::optional<AttributedString> officeAmountBilledAttrString() const;
    AttributedString officeTax1AttrString() const;
    AttributedString officeTax2AttrString() const;
    std::optional<AttributedString> officeUnitsAttrString() const;
    std::optional<AttributedString> officeTotalChargeAttrString() const;
    AttributedString officeRunningBalanceAttrString() const;
    QString officeRunningBalanceStringValue() const;
    std::optional<QString> officeCommentString() const { return commentString(); }
    // Written in place, guarded by the comment as shown; a refused write
    // shows the stored comment again.
    bool setOfficeCommentString(const std::optional<QString> &comment) { return setCommentString(comment); }

    QString officeAmountReceivedStringValue() const { return texts().received; }
    QString officeAmountBilledStringValue() const { return texts().billed; }
    QString officeTax1StringValue() const { return texts().tax1; }
    QString officeTax2StringValue() const { return texts().tax2; }
    QString officeUnitsStringValue() const { return texts().units; }
    QString officeTotalChargeStringValue() const { return texts().total; }

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

protected:
    QString makeFoldedSearchText(const QStringList &keyPaths, Predicate::Options options) const override;

private:
    const CachedTexts &texts() const;
    static const Vocabulary &mainThreadVocabulary(const CorvanPatientBillingTableViewDataResult &result);

    // Filled on the main thread alone (assigned or read).
    mutable std::shared_ptr<const CachedTexts> m_cache;
    // Held until texts of the next result are made from them.
    mutable std::shared_ptr<const QDResult> m_cacheFor;
};
