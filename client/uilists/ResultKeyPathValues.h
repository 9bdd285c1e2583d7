/*
 * Lets a result be read by key path; it holds only a reference, so the result must outlive it.
 */
#pragma once

#include "uilists/KeyPathValueSource.h"

class QDResult;

// A result row read through QDResult::value.
class ResultKeyPathValues : public KeyPathValueSource
{
public:
    explicit ResultKeyPathValues(const QDResult &result)
        : m_result(result)
    { }
    QVariant valueForKeyPath(const QString &keyPath) const override;

private:
    const QDResult &m_result;
};
