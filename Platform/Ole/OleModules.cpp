// The in-process server modules the program carries.

#include "Platform/Ole/OleClassTable.h"
#include "Platform/Flowchart/FlowchartCOM.h"
#include "Platform/Perforce/PerforceCOM.h"

const OleModule* OleProgramModules() {
  static const OleModule kModules[] = {kPerforceCOMModule, kFlowchartCOMModule, {nullptr, nullptr, nullptr, nullptr}};
  return kModules;
}
