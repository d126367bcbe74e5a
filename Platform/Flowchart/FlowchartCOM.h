#pragma once
// The flowchart control's entry in the COM class table: the module
// "FlowchartX32.dll" registers the chart's class. The chart itself is our own
// window (FlowchartWindow), made directly, so the module makes no object.

#include "Platform/Ole/OleClassTable.h"

extern const CLSID CLSID_FlowchartX;  // {5E0A4C21-7B3D-4F1E-9A62-3C8D1B7F0E45}
extern const OleModule kFlowchartCOMModule;
