#pragma once

#include <QByteArray>
#include <QHash>

#include <functional>

// One instance per class name, made on first use and kept for the life of
// the process (the controllers' sharedInstance). Main thread only.
template<class Base> QHash<QByteArray, Base *> &sharedInstanceRegistry()
{
    // Never destroyed: shared panels live until the process ends.
    static auto *registry = new QHash<QByteArray, Base *>;
    return *registry;
}

template<class Base>
Base *sharedInstanceForClassName(const char *className, const std::function<Base *()> &make)
{
    Base *&entry = sharedInstanceRegistry<Base>()[QByteArray(className)];
    if (!entry)
        entry = make();
    return entry;
}

// Forgets the class's instance, so that its next use makes a new one, and
// hands the old one to the caller (nullptr when none was made). A test that
// runs beside others in one process starts from a panel no earlier test has
// left on another page.
template<class Base> Base *takeSharedInstanceForClassName(const char *className)
{
    return sharedInstanceRegistry<Base>().take(QByteArray(className));
}
