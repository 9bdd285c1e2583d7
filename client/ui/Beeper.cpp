#include "ui/Beeper.h"

#include <QApplication>

namespace {
Beeper *installed = nullptr;
} // namespace

Beeper::~Beeper() = default;

Beeper &Beeper::shared()
{
    static SystemBeeper system;
    return installed ? *installed : system;
}

void Beeper::setShared(Beeper *beeper)
{
    installed = beeper;
}

void SystemBeeper::beep()
{
    QApplication::beep();
}
