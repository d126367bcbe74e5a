#pragma once
// Consistency checks. A failed check is reported through
// ReportAssertionFailure with the source file and line and execution goes on,
// so the code after a check must cope with the bad case.

#include "QXCore/IAssertionHandler.h"

// Reports message (a fixed text, or nullptr) when condition is false.
#define QX_ASSERT(condition, message)                          \
  do {                                                         \
    if (!(condition)) ReportAssertionFailure(__FILE__, __LINE__, (message)); \
  } while (0)

// As QX_ASSERT, with the fixed source name the report carries
// (for example "QXCore\\QXSpinLock").
#define QX_ASSERT_FILE(file, condition, message)               \
  do {                                                         \
    if (!(condition)) ReportAssertionFailure((file), __LINE__, (message)); \
  } while (0)

// Reports message unconditionally.
#define QX_REPORT(message) ReportAssertionFailure(__FILE__, __LINE__, (message))
