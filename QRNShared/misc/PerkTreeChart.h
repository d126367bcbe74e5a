#pragma once
// PerkTreeChart: the calls a perk tree node makes on the chart that shows
// its tree: add a box, move it, and set its item data, text, fill colour
// and shape setting. Each call returns an HRESULT: a failing call its error,
// a call without a box E_POINTER; none raises. FlowchartPerkTreeChart is the
// perk tree window's, over a Flowchart. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

class FlowchartBox;

class PerkTreeChart {
 public:
  virtual ~PerkTreeChart() = default;
  // A new box at (left, top) of width x height; *box gets a reference the caller releases.
  virtual HRESULT AddBox(float left, float top, float width, float height, FlowchartBox** box) = 0;
  virtual HRESULT MoveBox(FlowchartBox* box, float left, float top, float right, float bottom) = 0;
  virtual HRESULT SetItemData(FlowchartBox* box, uintptr_t data) = 0;
  virtual HRESULT SetText(FlowchartBox* box, const char* text) = 0;
  // colour: a Windows colour value (red in the low byte).
  virtual HRESULT SetFillColor(FlowchartBox* box, uint32_t colour) = 0;
  virtual HRESULT SetShapeSetting(FlowchartBox* box, int32_t value) = 0;
};
