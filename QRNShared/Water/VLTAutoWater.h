#pragma once
// VLTAutoWater: gives every loaded cell flagged as having water a visible
// water surface, a temporary reference (never saved) carrying a copy of the
// default procedural water model at the cell's water height. The world
// manager makes it at start-up after the water system, asks it for the
// water of each cell with water it attaches, and destroys it at shutdown.
// UI thread.

#include "QXCore/QXTSingleton.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"

#include <cstdint>

class QRNObjectCELL;
class QRNObjectREFR;

class VLTAutoWater : public QXTSingletonSDM<VLTAutoWater> {
 public:
  // The model's path, built with "Meshes".
  static constexpr const char* kModelFormat = "%s\\Water\\DefaultProceduralWater.NIF";
  // The half-extents of the flat bound of one cell's water.
  static constexpr float kHalfCell = 2048.0f;
  static constexpr uint32_t kModelFlag = 0x800000;

  VLTAutoWater();
  ~VLTAutoWater();
  VLTAutoWater(const VLTAutoWater&) = delete;
  VLTAutoWater& operator=(const VLTAutoWater&) = delete;

  // The default procedural water model, loaded when first asked for (so a
  // world without water never looks for it): null when it is missing (the
  // model database reports the missing file, once) or there is no model
  // database yet.
  NiNode* GetDefaultWaterModel();

  // The cell's automatic water from a copy of the default model: nothing for
  // a null cell, a cell without the has-water flag, without the model or
  // when the copy fails. The new reference, or null.
  QRNObjectREFR* GenerateCellWater(QRNObjectCELL* cell);
  // Names the model "AutoWater: <cell> (<x>, <y>)", places a temporary
  // reference of the cell's water type's procedural-water activator at the
  // cell centre and water height with the model under a fade node and a
  // one-cell multibound, and adds it to the cell. The reference, or null
  // (also when the cell has no water type).
  QRNObjectREFR* BuildCellWater(QRNObjectCELL* cell, NiNode* model);

 private:
  NiPointer<NiNode> m_defaultWaterModel;
  bool m_modelAsked = false;
};
