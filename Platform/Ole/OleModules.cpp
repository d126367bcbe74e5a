// The in-process server modules the program carries.

#include "Platform/Ole/OleClassTable.h"
#include "Platform/Perforce/PerforceCOM.h"

const OleModule* OleProgramModules() {
  static const OleModule kModules[] = {kPerforceCOMModule, {nullptr, nullptr, nullptr, nullptr}};
  return kModules;
}
