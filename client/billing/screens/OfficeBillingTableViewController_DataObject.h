#pragma once

#include "billing/screens/PatientBillingTableViewController_DataObject.h"

#include <QString>

#include <optional>

// One row of the office ledger: a patient's ledger row with the office's
// columns beside it (the patient's name, the staff member, each amount in a
// column of its own). Billed and received are the ledger query's debit and
// credit, so the office and the patients' ledgers always agree.
//
// The search matches the date and the six amount texts, which ICU formats: a
// ledger of a year holds tens of thousands of rows, so they are cached per
// result. The
// list computes the caches on a worker from the immutable results
// (cachedTextsForResult reads nothing else) and assigns them here on the
// main thread; until a row's cache for its current result is assigned, the
// texts are formatted when first read and kept.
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
        // Empty when the row has no date (its text is then looked up).
        QString date;
    };
    // The cached texts of a result in a language; safe on any thread.
    static CachedTexts cachedTextsForResult(const CorvanPatientBillingTableViewDataResult &result,
                                            const QString &languageCode);

    // Computes the cached texts at once (on this thread).
    void updateValuesForPredicate();
    // Takes texts computed elsewhere for the result; ignored when the row
    // holds another result by now.
    void assignCachedTexts(const QDResult *forResult, const CachedTexts &texts);
    bool hasCurrentCachedTexts() const { return m_cache && m_cacheFor == dataResult().get(); }
    // The language changed: the texts are formatted anew.
    void invalidateCachedTexts()
    {
        m_cache.reset();
        m_typeTextFor = nullptr;
    }

    QString officeDateString() const;
    std::optional<QString> officeStaffString() const { return doctorLabel(); }
    std::optional<QString> officePatientNameString() const;
    std::optional<QString> officeTransactionTypeString() const;
    std::optional<QString> officeProductString() const { return productString(); }
    std::optional<AttributedString> officeAmountReceivedAttrString() const;
    std::optional<AttributedString> officeAmountBilledAttrString() const;
    AttributedString officeTax1AttrString() const;
    AttributedString officeTax2AttrString() const;
    std::optional<AttributedString> officeUnitsAttrString() const;
    std::optional<AttributedString> officeTotalChargeAttrString() const;
    AttributedString officeRunningBalanceAttrString() const;
    QString officeRunningBalanceStringValue() const { return officeRunningBalanceAttrString().string(); }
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

private:
    CachedTexts texts() const;
    QString currentLanguage() const;

    // Filled on the main thread alone (assigned or read).
    mutable std::optional<CachedTexts> m_cache;
    mutable const QDResult *m_cacheFor = nullptr;
    // The type's text looks its language's folder up: kept per result.
    mutable std::optional<QString> m_typeText;
    mutable const QDResult *m_typeTextFor = nullptr;
};
