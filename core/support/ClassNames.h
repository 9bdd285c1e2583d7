#pragma once

#include <QString>

#include <typeinfo>

// The name of a class as its source spells it ("CorvanPerson"), for log
// lines: the compiler's own type names are mangled ("12CorvanPerson").
QString readableClassName(const std::type_info &type);
