/*
 * Keeps one plain flag, false at start, without any locking.
 */
#include "QRNShared/FileIO/ByteSwappedSave.h"

namespace {
bool s_byteSwappedSave = false;
}

bool IsByteSwappedSave() { return s_byteSwappedSave; }
void SetByteSwappedSave(bool swapped) { s_byteSwappedSave = swapped; }
