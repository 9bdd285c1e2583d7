#pragma once

#include <QByteArray>
#include <QHash>

#include <functional>

// One instance per class name, made on first use and kept for the life of
// the process (the controllers' sharedInstance). Main thread only.
template<class Base>
Base *sharedInstanceForClassName(const char *className, const std::function<Base *()> &make)
{
    // Never destroyed: shared panels live until the process ends.
    static auto *registry = new QHash<QByteArray, Base *>;
    Base *&entry = (*registry)[QByteArray(className)];
    if (!entry)
        entry = make();
    return entry;
}
