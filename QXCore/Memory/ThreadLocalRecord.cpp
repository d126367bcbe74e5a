#include "QXCore/Memory/ThreadLocalRecord.h"

// Constant-initialised and trivially destructible: no per-thread constructor
// or destructor runs, and access needs no initialisation check.
constinit thread_local ThreadLocalRecord g_threadLocalRecord;
