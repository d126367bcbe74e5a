/*
 * Formats a progress line into a fixed buffer and passes it to the installed sink, or to the
 * program-flow output.
 */
#include "QRNShared/LOS/VLTLOSGenPrint.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "QXMain/MessageHandler.h"

namespace {

std::mutex g_sinkLock;
VLTLOSGenPrintSink g_sink;

}  // namespace

bool VLTLOSGenFormatLine(char (&text)[kVLTLOSGenLineSize], const char* format, va_list arguments) {
  // vsnprintf returns the full length even when it cuts the text, so an overlong line still counts
  // as formatted.
  return std::vsnprintf(text, sizeof(text), format, arguments) >= 0;
}

void VLTLOSGenPrint(const char* format, ...) {
  char text[kVLTLOSGenLineSize];
  va_list arguments;
  va_start(arguments, format);
  const bool formatted = VLTLOSGenFormatLine(text, format, arguments);
  va_end(arguments);
  if (!formatted) return;
  VLTLOSGenPrintSink sink;
  {
    std::lock_guard<std::mutex> guard(g_sinkLock);
    // Copied so the call runs outside the lock; a sink may then print or be replaced without
    // deadlock.
    sink = g_sink;
  }
  if (sink) {
    sink(text);
  } else {
    PrintProgramFlow("%s", text);
  }
}

VLTLOSGenPrintSink SetVLTLOSGenPrintSink(VLTLOSGenPrintSink sink) {
  std::lock_guard<std::mutex> guard(g_sinkLock);
  VLTLOSGenPrintSink previous = std::move(g_sink);
  g_sink = std::move(sink);
  return previous;
}
