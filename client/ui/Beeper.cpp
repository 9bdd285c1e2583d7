/*
 * Defines the beep service's virtual destructor, which does nothing of its own.
 */
#include "ui/Beeper.h"

Beeper::~Beeper() = default;
