#include "uilists/KRTableFilter.h"

#include "uistrings/CorvanStringAdditions.h"

#include <QLineEdit>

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

Predicate KRTableFilter::searchPredicate() const
{
    const std::optional<QString> text = CorvanStringAdditions::corvanNomalizedStringFromString(
        m_searchString.isNull() ? std::nullopt : std::optional<QString>(m_searchString));
    if (!text || text->isEmpty())
        return {};
    const QList<Predicate> templates = m_templates ? m_templates() : QList<Predicate>();
    if (templates.isEmpty())
        return {};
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
