#include "ui/Beeper.h"

#include <QApplication>

Beeper::~Beeper() = default;

void SystemBeeper::beep()
{
    QApplication::beep();
}
