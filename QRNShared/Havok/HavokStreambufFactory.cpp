/*
 * Returns a new writer even when its file cannot be made.
 */
#include "QRNShared/Havok/HavokStreambufFactory.h"

#include "QRNShared/Havok/HavokFileStreambufWriter.h"

hkStreamWriter* HavokStreambufFactory::openWriter(const char* path) { return new HavokFileStreambufWriter(path); }
