#include "QRNShared/LOS/VLTLOSGenPrint.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "QXMain/MessageHandler.h"

namespace {

std::mutex g_sinkLock;
VLTLOSGenPrintSink g_sink;

}  // namespace

void VLTLOSGenPrint(const char* format, ...) {
  char text[261];
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  if (written < 0) return;
  VLTLOSGenPrintSink sink;
  {
    std::lock_guard<std::mutex> guard(g_sinkLock);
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
