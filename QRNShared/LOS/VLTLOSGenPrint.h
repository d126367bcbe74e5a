#pragma once
// VLTLOSGenPrint: the line-of-sight stages' progress lines. They go to the
// sink the generator installs (its dialog's status box) and, without one, to
// the program-flow output.

#include <cstdarg>
#include <functional>
#include <string>

// A line of at most 260 characters by printf rules; false when the format fails.
constexpr int kVLTLOSGenLineSize = 261;
bool VLTLOSGenFormatLine(char (&text)[kVLTLOSGenLineSize], const char* format, va_list arguments);

// Formats (printf rules, at most 260 characters) and hands the line on.
void VLTLOSGenPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The sink for the lines; an empty one restores the program-flow output.
// Returns the sink it replaces. UI thread.
using VLTLOSGenPrintSink = std::function<void(const std::string&)>;
VLTLOSGenPrintSink SetVLTLOSGenPrintSink(VLTLOSGenPrintSink sink);
