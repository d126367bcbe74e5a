#pragma once
// Renumbering a data file's record form IDs after one of its masters was
// taken out of its master list: file indices above the removed master move
// down by one, and the removed master's forms become the file's own.

#include <cstdint>

class QRNFile;

// removed is the master's 0-based position in the list it was removed from.
// False (with a DEFAULT warning) when the file cannot be opened or rewritten.
bool RemoveFileIndexFromFormIDs(QRNFile* file, uint32_t removed);
