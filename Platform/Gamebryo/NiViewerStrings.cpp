/*
 * Builds inspection lines through one overload per value type, plus a free-form printf variant.
 * The name must not be null, since a std::string is made from it, while a null string value is
 * shown as (null).
 */
#include "Platform/Gamebryo/NiViewerStrings.h"

#include <cstdarg>
#include <cstdio>

#include "Platform/Gamebryo/NiPoint3.h"

std::string NiGetViewerString(const char* name, const char* value) {
  return std::string(name) + " = " + (value ? value : "(null)");
}

std::string NiGetViewerString(const char* name, int value) {
  return std::string(name) + " = " + std::to_string(value);
}

std::string NiGetViewerString(const char* name, unsigned int value) {
  return std::string(name) + " = " + std::to_string(value);
}

std::string NiGetViewerString(const char* name, float value) {
  char text[64];
  // %g keeps six significant digits, so 1234567 prints as 1.23457e+06.
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
  return std::string(name) + " = " + text;
}

std::string NiGetViewerString(const char* name, bool value) {
  return std::string(name) + " = " + (value ? "true" : "false");
}

std::string NiGetViewerString(const char* name, const NiPoint3& value) {
  char text[128];
  std::snprintf(text, sizeof(text), "(%g, %g, %g)", static_cast<double>(value.x), static_cast<double>(value.y),
                static_cast<double>(value.z));
  return std::string(name) + " = " + text;
}

std::string NiFormatViewerString(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf ends even a shortened text with a zero, which the conversion to std::string below
  // needs.
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  return text;
}
