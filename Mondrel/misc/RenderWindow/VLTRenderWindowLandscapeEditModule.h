#pragma once
// VLTRenderWindowLandscapeEditModule: the edit module "LandscapeEditModule",
// with which the land of the loaded exterior cells is sculpted and painted
// under a brush circle ("land mod rad disc"): raising and lowering by
// dragging, flattening, smoothing, drawing towards a height, vertex colours
// and textures. The land's own brushes do the work; the module picks the
// operation, the place and the undo records (kinds 4, 5, 6, before and after
// each change). While it exists the landscape settings dialog is open, menu
// item 40191 is checked and toolbar button 40190 pressed. The brush settings
// are the render window's landscape state, which outlives the module.
// UI thread only.

#include <cfloat>
#include <cstdint>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowNamedEditModuleFactory.h"

class NiLines;
class NiNode;
class QRNObjectLAND;
struct QRNPoint3;

class VLTRenderWindowLandscapeEditModule : public VLTRenderWindowEditModule {
 public:
  static constexpr const char* kName = "LandscapeEditModule";
  // The radius field of the settings dialog.
  static constexpr int kRadiusControl = 1000;

  explicit VLTRenderWindowLandscapeEditModule(VLTRenderWindow* window);
  ~VLTRenderWindowLandscapeEditModule() override;

  // The render window's active module when it is this one, else null: the
  // settings dialog hands its radius and mode changes to it.
  static VLTRenderWindowLandscapeEditModule* GetActive();

  void RegisterHotkeys() override;
  bool OnLeftButtonDown(int x, int y, NiAVObject* picked) override;
  bool OnLeftButtonUp(int x, int y, NiAVObject* picked) override;
  bool OnRightButtonDown(int x, int y, NiAVObject* picked) override;
  bool OnRightButtonUp(int x, int y, NiAVObject* picked) override;
  void OnMouseMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint, NiAVObject* picked,
                   uint32_t buttons) override;
  bool NeedsContinuousRender() override { return false; }
  bool SupportsInteriorCells() override { return false; }
  float GetFramingDistanceFactor() override { return 4096.0f; }
  NiPick::Record* GetPickTarget(const NiPick::Results& results) override;
  bool CanSelect(NiAVObject* object) override { return object != nullptr; }
  bool IsSelected(NiAVObject* object) override { return object != nullptr; }
  bool BeginDrag(int, int, NiAVObject* picked) override { return picked != nullptr; }
  bool IsSelectionEmpty() override { return false; }
  void OnMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint, bool scaleBySpeed, bool forced) override;
  bool HidesCursorWhileDragging() override { return false; }

  // A radius outside "iLandscapeBrushSizeMin/Max:General" is ignored;
  // otherwise it becomes the brush radius (vertices), the circle's scale and,
  // with updateDialog, the dialog's radius field.
  void SetBrushRadius(int32_t radius, bool updateDialog);
  // The circle's colour: vertex colouring, else height and texture work.
  void UpdateBrushDiscMaterial();
  // The land under point that the brush may edit: the current worldspace's
  // cell there must exist and lie far enough inside the loaded grid for the
  // brush (IsEditableGridCell); its land, made when creating is asked for
  // and it has none. Null otherwise.
  QRNObjectLAND* GetLandAt(const NiPoint3& point, bool create);
  // Whether cell (cellX, cellY) may be edited with a brush of radius from a
  // loaded grid of grid cells centred on (centreX, centreY): each grid index
  // must lie strictly between radius / 15 and grid - radius / 15 - 1.
  static bool IsEditableGridCell(int32_t cellX, int32_t cellY, int32_t centreX, int32_t centreY, int32_t grid,
                                 int32_t radius);

  void SetScaleBrushActive(bool active) { m_scaleBrushActive = active; }
  bool IsScaleBrushActive() const { return m_scaleBrushActive; }
  float GetFlattenHeight() const { return m_flattenHeight; }
  float GetDrawTarget() const { return m_drawTarget; }
  NiLines* GetBrushDisc() const { return m_brushDisc; }
  HWND GetSettingsDialog() const { return m_settingsDialog; }
  // Sends the settings dialog its refresh message.
  void RefreshSettingsDialog();
  // The module's state brush mode (0 raise and lower ... 4 draw) flips
  // between mode and 0, then the circle and the dialog follow.
  void ToggleBrushMode(int32_t mode);

 private:
  // The brush settings the land reads, from the render window's landscape state.
  void PrepareLandBrush(int32_t mode) const;
  // One land change between its two undo records (kind, radius in vertices).
  template <typename Change>
  void RecordLandChange(uint32_t kind, const NiPoint3& point, int32_t radius, Change change);
  void RecordLand(uint32_t kind, const NiPoint3& point, int32_t radius) const;
  void PaintColour(const NiPoint3& point, bool second);
  void PaintTexture(const NiPoint3& point);
  void MoveBrushDisc(const NiPoint3& point);
  void RebuildGrass() const;
  NiPoint3 GetDiscPosition() const;

  NiPointer<NiLines> m_brushDisc;
  NiPointer<NiNode> m_discParent;
  HWND m_settingsDialog = nullptr;
  QRNObjectLAND* m_currentLand = nullptr;
  bool m_scaleBrushActive = false;
  float m_flattenHeight = FLT_MAX;
  float m_drawTarget = 0.0f;
  // Where a raise-and-lower stroke was pressed: its two undo records share it.
  NiPoint3 m_strokePoint{0.0f, 0.0f, 0.0f};
};

// Makes the landscape edit module; it can only be the current module.
class VLTRenderWindowLandscapeEditModuleFactory : public VLTRenderWindowNamedEditModuleFactory {
 public:
  VLTRenderWindowLandscapeEditModuleFactory()
      : VLTRenderWindowNamedEditModuleFactory(VLTRenderWindowLandscapeEditModule::kName) {}
  VLTRenderWindowEditModule* Create(VLTRenderWindow* window) const override;
  bool CanBeCurrent() const override { return true; }
  bool CanBeOverlay() const override { return false; }
  static const VLTRenderWindowLandscapeEditModuleFactory& Get();
};
