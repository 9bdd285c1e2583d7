/*
 * Hands the beep to Qt's static function and keeps no state.
 */
#include "ui/SystemBeeper.h"

#include <QApplication>

void SystemBeeper::beep()
{
    QApplication::beep();
}
