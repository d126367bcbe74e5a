/*
 * Gives the wind its randomness by overriding the base listener's spread.
 */
#include "QXHavok/QRNWindListener.h"

#include "QXCore/QXRandomNumberGenerator.h"

float QRNWindListener::RandomSpread(float x) { return GetRandomFloatInRange(-x, x); }
