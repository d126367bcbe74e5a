#pragma once
// The process-wide mark of a save in the other byte order: while it is set,
// every writer of records and sub-records writes its multi-byte values
// reversed, and writers given a skip flag write nothing. The data file writer
// sets it around such a save; UI thread only.

bool IsByteSwappedSave();
void SetByteSwappedSave(bool swapped);
