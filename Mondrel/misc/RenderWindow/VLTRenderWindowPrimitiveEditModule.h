#pragma once
// VLTRenderWindowPrimitiveEditModule: places one new primitive reference (a
// box, sphere, plane or line volume: acoustic space, activator, collision,
// multibound, occlusion, portal, room, sound line or water current zone) per
// tool armed from the main toolbar. It lives only as the render window's
// overlay: after each placement it asks the manager to end the overlay, and
// the current module takes over with the new reference selected in scale
// mode. UI thread only.

#include <cstdint>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowNamedEditModuleFactory.h"

class QRNObjectREFR;

class VLTRenderWindowPrimitiveEditModule : public VLTRenderWindowEditModule {
 public:
  static constexpr const char* kName = "PrimitiveEditModule";
  // Shapes (the primitive type numbers) and kinds of the tool table.
  enum Shape : int32_t { kShapeNone = 0, kShapeBox = 1, kShapeSphere = 2, kShapePlane = 3, kShapeLine = 4 };
  enum Kind : int32_t {
    kKindNone = 0,
    kKindAcousticSpace = 1,
    kKindActivator = 2,
    kKindCollision = 3,
    kKindMultibound = 4,
    kKindOcclusion = 5,
    kKindPortal = 6,
    kKindRoom = 7,
    kKindSound = 8,
    kKindWaterCurrentZone = 9,
  };
  // Placement states.
  static constexpr int32_t kNoTool = 0;
  static constexpr int32_t kAwaitingFirstPoint = 1;
  static constexpr int32_t kFirstPointTaken = 2;
  static constexpr int32_t kOneClick = 3;
  // The portal-mode button: it arms no tool.
  static constexpr uint16_t kPortalModeCommand = 40645;

  VLTRenderWindowPrimitiveEditModule();
  ~VLTRenderWindowPrimitiveEditModule() override = default;

  // The main window's command for one of the sixteen tool buttons: arms the
  // tool in a new overlay module and presses its button; the pressed button
  // of the armed tool clicked again ends the overlay instead. Other
  // commands do nothing.
  static void HandleToolCommand(uint16_t command);
  // Whether the command is one of the tool buttons.
  static bool IsToolCommand(uint32_t command);
  // Releases every tool button (all sixteen, or all but the portal-mode button).
  static void ReleaseToolButtons(bool keepPortalMode);

  // Arms a tool; kinds that wrap the selection place at once when it allows.
  void SetTool(int32_t shape, int32_t kind, int32_t placementState);
  // Registers nothing: no hotkey works while the module is active.
  void RegisterHotkeys() override {}
  // The placement: the first click of a two-click tool takes its point; a
  // one-click tool or the second click places the reference. True when one
  // was created. The arguments are not used.
  bool OnLeftButtonUp(int x, int y, NiAVObject* picked) override;

  int32_t GetShape() const { return m_shape; }
  int32_t GetKind() const { return m_kind; }
  int32_t GetPlacementState() const { return m_placementState; }
  const NiPoint3& GetStartPoint() const { return m_startPoint; }

  // The portal between two unturned-about-X-and-Y box rooms whose Z angles
  // differ by a multiple of 90 degrees and whose boxes meet: its width and
  // height (size x and y), its world position and its angles. False when
  // they do not meet or stand at another angle.
  static bool ComputePortalBetweenRooms(QRNObjectREFR* first, QRNObjectREFR* second, NiPoint3& size,
                                        NiPoint3& position, NiPoint3& rotation);

 private:
  // Whether the kind wraps the selection (count references selected).
  bool WrapsSelection(uint32_t count) const;
  // The end of every placement attempt: the tool is put away and the overlay asked to end.
  void FinishPlacement();

  int32_t m_shape = kShapeNone;
  int32_t m_kind = kKindNone;
  int32_t m_placementState = kNoTool;
  NiPoint3 m_startPoint{0.0f, 0.0f, 0.0f};
};

class VLTRenderWindowPrimitiveEditModuleFactory : public VLTRenderWindowNamedEditModuleFactory {
 public:
  VLTRenderWindowPrimitiveEditModuleFactory()
      : VLTRenderWindowNamedEditModuleFactory(VLTRenderWindowPrimitiveEditModule::kName) {}
  // The module, then the window's scene graph is updated.
  VLTRenderWindowEditModule* Create(VLTRenderWindow* window) const override;
  bool CanBeCurrent() const override { return false; }
  bool CanBeOverlay() const override { return true; }
  static const VLTRenderWindowPrimitiveEditModuleFactory& Get();
};
