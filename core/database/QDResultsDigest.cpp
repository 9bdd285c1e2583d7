#include "database/QDResultsDigest.h"

#include "database/QDSession_Result.h"

QDResultsDigest QDResultsDigest::of(const QString &digest)
{
    QDResultsDigest made;
    if (!digest.isEmpty()) {
        made.m_state = std::make_shared<State>();
        made.m_state->value = digest;
    }
    return made;
}

QDResultsDigest QDResultsDigest::later(std::shared_ptr<const QDSession_Result> answer)
{
    QDResultsDigest made;
    made.m_state = std::make_shared<State>();
    made.m_state->answer = std::move(answer);
    return made;
}

QString QDResultsDigest::value() const
{
    if (!m_state)
        return QString();
    std::lock_guard lock(m_state->mutex);
    if (m_state->answer) {
        m_state->value = m_state->answer->copySHA512HexString();
        m_state->answer.reset();
    }
    return m_state->value;
}
