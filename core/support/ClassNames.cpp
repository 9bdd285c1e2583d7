/*
 * Turns a type's runtime name into its readable form through the C++ ABI demangler, falling back
 * to the raw name on failure.
 */
#include "support/ClassNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

QString readableClassName(const std::type_info &type)
{
    const char *mangled = type.name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}
