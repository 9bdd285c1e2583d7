#pragma once

#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewController.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QDQuery;

// One language of the language list: a code as the system or the program
// gives it ("en", "fr-CA"), ranked by the number of localized names the
// practice holds in it. The rows have no database identity; their row ID is
// their place in the list as it was built (from 1), so that the selection
// stays on its languages when the count ranks them anew.
class LanguageListTableViewController_DataObject : public KRDataObject
{
public:
    explicit LanguageListTableViewController_DataObject(const QString &languageCode = QString(),
                                                        qint64 place = 0);

    const QString &languageCode() const { return m_languageCode; }
    // The sort key: minus the number of localized names in this language
    // (0 for none), so that an ascending sort puts the most used first.
    qint64 prorityValue() const { return m_prorityValue; }
    void setProrityValue(qint64 value);
    // The language's name in the interface language; "Unknown" without a
    // code.
    QString languageString() const;

    std::optional<qint64> rowID() const override
    {
        return m_place > 0 ? std::optional<qint64>(m_place) : std::nullopt;
    }
    bool acceptsDataResult(const QDResult &) const override { return false; }
    QString requiredDataResultClassName() const override { return {}; }
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    QString m_languageCode;
    qint64 m_place = 0;
    qint64 m_prorityValue = 0;
};

// The list of languages a person may choose from: the system's preferred
// languages, then the program's own (without "Base"), fixed when the list
// is built; a live count of the practice's localized names (diagnoses,
// products, groupings, event groupings) ranks them.
class LanguageListTableViewController : public KRTableViewController
{
    Q_OBJECT

public:
    explicit LanguageListTableViewController(QObject *parent = nullptr);
    ~LanguageListTableViewController() override;

    void setCurrentLanguageCode(const QString &languageCode) override;
    // Builds and starts the count query on the current data layer (also
    // for another server's).
    void refreshInterface() override;
    void resetPanel() override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query) override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;
    std::shared_ptr<KRDataObject> dataObjectInstance() const override;

    // The codes the rows are built from: the preferred languages in their
    // order, then the program's languages not among them, "Base" dropped.
    static QStringList languageCodesForList(const QStringList &preferredLanguages,
                                            const QStringList &applicationLocalizations);

    const std::shared_ptr<QDQuery> &languageCountQuery() const { return m_languageCountQuery; }
    // The code of the (first) selected row; none without a selection.
    std::optional<QString> selectedLanguageCode() const;
    // Selects the rows of these codes (plus the current selection when
    // asked) and scrolls to the first.
    void selectItemsWithLanguageCodes(const QStringList &codes, bool includeCurrentSelection);
    const QStringList &languageCodesToHide() const { return m_languageCodesToHide; }
    // Hides the rows of these codes; an empty list shows every row.
    void setLanguageCodesToHide(const QStringList &codes);

    // Besides those, every language a name can be written in: a practice
    // keeps French or German names of its products although the program
    // itself speaks English only. Off for the program's own language.
    bool offersEveryLanguage() const { return m_offersEveryLanguage; }
    void setOffersEveryLanguage(bool offers);
    // Each language the locale data knows by a two-letter code, a code per
    // language not already among codes (by language, so "fr" is not added
    // beside "fr-CA"), in the order of the codes.
    static QStringList everyLanguageCodeBesides(const QStringList &codes);

    LanguageListTableViewController_DataObject *rowForLanguageCode(const QString &code) const;
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }

signals:
    void selectedLanguageCodeChanged();

protected:
    void loadView() override;
    // Where the rows come from: the system's preferred languages in their
    // order, and the program's language folders.
    virtual QStringList preferredLanguages() const;
    virtual QStringList applicationLocalizations() const;

private:
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    std::shared_ptr<QDQuery> m_languageCountQuery;
    QStringList m_languageCodesToHide;
    bool m_offersEveryLanguage = false;

    void loadRows();
};
