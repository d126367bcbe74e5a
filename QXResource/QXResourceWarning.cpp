/*
 * Formats the printf-style arguments into a 1,024-byte stack buffer before handing them on; longer
 * messages are cut to 1,023 characters plus the terminator.
 */
#include "QXResource/QXResourceWarning.h"

#include "QXCore/IAssertionHandler.h"

#include <cstdarg>
#include <cstdio>

namespace QXResource {

void ReportResourceWarning(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  GetAssertionHandler()->Warning(text);
}

}  // namespace QXResource
