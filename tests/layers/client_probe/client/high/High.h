/*
 * Declares the single function the high layer offers.
 */
#pragma once

int highValue();
