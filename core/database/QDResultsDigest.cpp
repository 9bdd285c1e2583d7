/*
 * Copies share one State, holding a finished digest or the function that yields it on first read.
 */
#include "database/QDResultsDigest.h"

#include "database/QDSession_Result.h"

QDResultsDigest QDResultsDigest::of(const QString &digest)
{
    QDResultsDigest made;
    // Empty text leaves no state, so isNull() is true.
    if (!digest.isEmpty()) {
        made.m_state = std::make_shared<State>();
        made.m_state->value = digest;
    }
    return made;
}

QDResultsDigest QDResultsDigest::later(std::shared_ptr<const QDSession_Result> answer)
{
    return later([answer = std::move(answer)] { return answer->copySHA512HexString(); });
}

QDResultsDigest QDResultsDigest::later(std::function<QString()> compute)
{
    QDResultsDigest made;
    made.m_state = std::make_shared<State>();
    made.m_state->compute = std::move(compute);
    return made;
}

QString QDResultsDigest::value() const
{
    if (!m_state)
        return QString();
    // Held during the computation, so concurrent readers wait for one result; the function must
    // not read this same digest.
    std::lock_guard lock(m_state->mutex);
    if (m_state->compute) {
        m_state->value = m_state->compute();
        // Also frees what the function captured, such as the answer.
        m_state->compute = nullptr;
    }
    return m_state->value;
}
