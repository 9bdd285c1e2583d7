/*
 * Builds the predicate that decides which rows a list shows and tests rows against it. A change of
 * the field's text or of the auxiliary predicate ends in update(), which makes the full predicate
 * and, beside it, the needle of the quick text search; passes() uses the needle when there is one
 * and the full predicate otherwise. Both have to come from the same search text and templates, or
 * the two ways would disagree about a row.
 */
#include "uilists/KRTableFilter.h"

#include "uistrings/CorvanStringAdditions.h"

#include <QLineEdit>

#include <atomic>

KRTableFilter::KRTableFilter(Templates templates, QObject *parent)
    : QObject(parent)
    , m_templates(std::move(templates))
{ }

QLineEdit *KRTableFilter::searchField() const
{
    return m_searchField.data();
}

void KRTableFilter::setSearchField(QLineEdit *field)
{
    // The old field is cut off first; still connected, its edits would go on overwriting the
    // search string.
    if (m_searchField)
        m_searchField->disconnect(this);
    m_searchField = field;
    if (field) {
        connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { setSearchString(text); });
        setSearchString(field->text());
    }
}

void KRTableFilter::setSearchString(const QString &text)
{
    // QString's == takes a null and an empty string as equal, so the null states are compared too:
    // going from null to "" counts as a change.
    if (text == m_searchString && !text.isNull() == !m_searchString.isNull())
        return;
    m_searchString = text;
    emit searchStringChanged();
    update();
}

void KRTableFilter::setAuxiliaryPredicate(const Predicate &predicate)
{
    m_auxiliaryPredicate = predicate;
    update();
}

bool KRTableFilter::passes(const KRDataObject &row) const
{
    if (m_viewPredicate.isNull())
        return true;
    // The view predicate already contains the auxiliary one; the needle stands for the templates
    // alone, so on the quick way the auxiliary predicate is tested by itself.
    if (m_textSearch.needle.isEmpty())
        return m_viewPredicate.evaluateWithObject(row);
    if (!row.foldedSearchText(m_textSearch.keysID, m_textSearch.keyPaths, m_textSearch.options)
             .contains(m_textSearch.needle))
        return false;
    return m_auxiliaryPredicate.isNull() || m_auxiliaryPredicate.evaluateWithObject(row);
}

void KRTableFilter::updateTextSearch(const QList<Predicate> &templates, const std::optional<QString> &text)
{
    // Cleared first, so that each early return below leaves the search to the full predicate.
    m_textSearch.needle.clear();
    if (!text || text->isEmpty() || text->contains(QLatin1Char('*')) || text->contains(QLatin1Char('?'))
        || text->contains(QChar(0)) || templates.isEmpty())
        return;
    QStringList keyPaths;
    const Predicate::Options options = templates.first().type() == Predicate::Type::Comparison
                                           ? templates.first().options()
                                           : Predicate::Options();
    // One folded text per row serves all key paths, so a single template of another form or with
    // other options rules the quick search out.
    for (const Predicate &each : templates) {
        if (each.type() != Predicate::Type::Comparison || each.operatorType() != Predicate::Like
            || each.options() != options
            || each.leftExpression().kind() != Predicate::Expression::Kind::KeyPath
            || each.rightExpression().kind() != Predicate::Expression::Kind::Variable
            || each.rightExpression().name() != QLatin1String("VALUE"))
            return;
        keyPaths << each.leftExpression().name();
    }
    // Rows keep one search text: a new set of key paths gets an ID no other
    // filter has used.
    static std::atomic<quint64> lastKeysID {0};
    // An ID of 0 means no keys were set yet; the counter hands out 1 first. Typing on with
    // unchanged templates keeps the ID.
    if (m_textSearch.keysID == 0 || keyPaths != m_textSearch.keyPaths || options != m_textSearch.options) {
        m_textSearch.keysID = ++lastKeysID;
        m_textSearch.keyPaths = keyPaths;
        m_textSearch.options = options;
    }
    m_textSearch.needle = Predicate::foldedText(*text, options);
}

Predicate KRTableFilter::searchPredicate() const
{
    const std::optional<QString> text = CorvanStringAdditions::corvanNomalizedStringFromString(
        m_searchString.isNull() ? std::nullopt : std::optional<QString>(m_searchString));
    if (!text || text->isEmpty())
        return {};
    const QList<Predicate> templates = m_templates ? m_templates() : QList<Predicate>();
    if (templates.isEmpty())
        return {};
    // A text normalized to ann becomes *ann*, so "like" finds it anywhere in the value.
    const QVariantMap value {{QStringLiteral("VALUE"), QString(QLatin1Char('*') + *text + QLatin1Char('*'))}};
    QList<Predicate> kept;
    for (const Predicate &predicate : templates) {
        const Predicate substituted = predicate.withSubstitutionVariables(value);
        if (!substituted.isNull())
            kept.append(substituted);
    }
    return kept.isEmpty() ? Predicate() : Predicate::orPredicate(kept);
}

void KRTableFilter::update()
{
    const Predicate search = searchPredicate();
    // Done before the early returns below, since passes() reads the needle whether or not the view
    // predicate changed.
    updateTextSearch(m_templates ? m_templates() : QList<Predicate>(),
                     CorvanStringAdditions::corvanNomalizedStringFromString(
                         m_searchString.isNull() ? std::nullopt : std::optional<QString>(m_searchString)));
    Predicate filter = search;
    if (!m_auxiliaryPredicate.isNull())
        filter = search.isNull() ? Predicate::andPredicate({m_auxiliaryPredicate})
                                 : Predicate::andPredicate({search, m_auxiliaryPredicate});
    // The same filter again (the same format text) changes nothing.
    if (!filter.isNull() && !m_viewPredicate.isNull()
        && filter.predicateFormat() == m_viewPredicate.predicateFormat())
        return;
    if (filter.isNull() && m_viewPredicate.isNull())
        return;
    m_viewPredicate = filter;
    emit viewPredicateChanged();
}
