#pragma once
// The kit's viewer strings: lines that describe an object's members for
// inspection tools ("name = value"), base class first.

#include <string>
#include <vector>

class NiPoint3;

using NiViewerStringsArray = std::vector<std::string>;

// "name = value" lines in the kit's forms.
std::string NiGetViewerString(const char* name, const char* value);
std::string NiGetViewerString(const char* name, int value);
std::string NiGetViewerString(const char* name, unsigned int value);
std::string NiGetViewerString(const char* name, float value);
std::string NiGetViewerString(const char* name, bool value);
// A point as "name = (x, y, z)".
std::string NiGetViewerString(const char* name, const NiPoint3& value);
// A line made with a printf format (at most 255 characters are kept).
std::string NiFormatViewerString(const char* format, ...) __attribute__((format(printf, 1, 2)));
