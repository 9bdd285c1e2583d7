#pragma once

#include "uilists/KRDataObject.h"
#include "uilists/Predicate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;

// The filter of a list: the search text (a search field's, when the list
// has one) and the list screen's extra filter make the view predicate. The
// search text is put between "*" and substituted for $VALUE in every search
// template of the list screen; a row passes when it passes any of them and
// the extra filter.
//
// A search text without wildcards over templates that all compare a key path
// "like" $VALUE under the same options is answered from each row's kept
// search text (KRDataObject::foldedSearchText): the text is in one of the
// row's values exactly when it is in their joined text. A list of tens of
// thousands of rows then reads no value on a keystroke.
class KRTableFilter : public QObject
{
    Q_OBJECT

public:
    // The list screen's search templates, asked each time the filter is made.
    using Templates = std::function<QList<Predicate>()>;
    KRTableFilter(Templates templates, QObject *parent);

    QLineEdit *searchField() const;
    void setSearchField(QLineEdit *field);
    const QString &searchString() const { return m_searchString; }
    void setSearchString(const QString &text);
    const Predicate &auxiliaryPredicate() const { return m_auxiliaryPredicate; }
    void setAuxiliaryPredicate(const Predicate &predicate);
    const Predicate &viewPredicate() const { return m_viewPredicate; }
    // The search text in the templates; null without text or templates.
    Predicate searchPredicate() const;
    // Makes the view predicate again; viewPredicateChanged when it differs.
    void update();
    bool passes(const KRDataObject &row) const;

signals:
    void searchStringChanged();
    void viewPredicateChanged();

private:
    // The search as a plain look-up in the rows' search texts, when the
    // templates and the text allow it (needle not empty).
    struct TextSearch
    {
        quint64 keysID = 0;
        QStringList keyPaths;
        Predicate::Options options;
        QString needle;
    };
    void updateTextSearch(const QList<Predicate> &templates, const std::optional<QString> &text);

    Templates m_templates;
    TextSearch m_textSearch;
    QPointer<QLineEdit> m_searchField;
    QString m_searchString;
    Predicate m_auxiliaryPredicate;
    Predicate m_viewPredicate;
};
