#pragma once
// Emptying the pointer-handle table at shutdown, and two small helpers of the
// actor and inventory code.

#include <cstdint>

class QXHandleRefObject;

// ReportHandlesAtShutdown, then QXPointerHandleManager::ReleaseAllHandles:
// what the table still holds is released before the static objects go.
// Called once by the program entry's shutdown, UI thread.
void ShutdownHandleTable();
// Under the table's read lock, in index order: each reference still held
// that has an editor ID gives the warning "%s (%d) is still in the handle
// manager at shutdown time." (DEFAULT; editor ID, form ID in decimal); an
// entry holding an object that is no reference is reported as a failed cast
// and skipped.
void ReportHandlesAtShutdown();
// The report of one object still in the table (ReportHandlesAtShutdown's step).
void ReportHandleAtShutdown(QXHandleRefObject* object);

// 1 << n for n from 0 to 31, 0 for larger n.
uint32_t GetSlotBit(uint32_t n);
