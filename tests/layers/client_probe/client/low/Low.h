/*
 * Declares the low layer's function and includes no other header.
 */
#pragma once

int lowValue();
