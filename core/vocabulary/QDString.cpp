#include "vocabulary/QDString.h"

#include <utility>

QDString::QDString(qint64 tag, QString identifier, QString name)
    : m_tag(tag)
    , m_identifier(std::move(identifier))
    , m_name(std::move(name))
{ }
