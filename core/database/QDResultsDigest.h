#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class QDSession_Result;

// The SHA-512 digest of a live query's answer (128 lowercase hex digits), or
// none. A changed answer whose bytes the engine has already compared with the
// last delivered one needs no digest to be recognised as new; its digest is
// worked out from the answer the first time someone reads it, on whichever
// thread that is, and the answer is let go then. Copies share one digest.
class QDResultsDigest
{
public:
    QDResultsDigest() = default;
    // A digest known already.
    static QDResultsDigest of(const QString &digest);
    // The digest of an answer, worked out when first read. The answer is not
    // changed afterwards; only libpq's result is read, which any thread may
    // do.
    static QDResultsDigest later(std::shared_ptr<const QDSession_Result> answer);
    // A digest worked out by the function when first read (on any thread);
    // the function is let go then.
    static QDResultsDigest later(std::function<QString()> compute);

    // The digest; empty for none.
    QString value() const;
    // No digest, known or to be worked out.
    bool isNull() const { return !m_state; }

private:
    struct State
    {
        std::mutex mutex;
        QString value;
        std::function<QString()> compute;
    };
    std::shared_ptr<State> m_state;
};
