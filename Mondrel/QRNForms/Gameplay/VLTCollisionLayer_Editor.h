#pragma once
// The editor side of the collision layer: its dialog (resource 453) with the
// name, description, debug colour, the three flags, the "collides with" list
// 5664 and the available layers 5665 moved between by "<-- 添加" (1235) and
// "移除-->" (1236), and the index edit 5675 shown only with
// "bEditCodeLayers:Havok"; OK refuses a name, a list or an index another
// layer has. The Object Window's menu items of the collision-layer category.
// Installed at start-up. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTCollisionLayer;

class VLTCollisionLayerEditor {
 public:
  static constexpr int kResource = 453;
  static constexpr int kNameEdit = 5684;
  static constexpr int kCollidesList = 5664;
  static constexpr int kAvailableList = 5665;
  static constexpr int kAddButton = 1235;
  static constexpr int kRemoveButton = 1236;
  static constexpr int kIndexEdit = 5675;
  static constexpr int kTriggerBox = 1007;
  static constexpr int kSensorBox = 5685;
  static constexpr int kObstacleBox = 2294;

  // Makes the layer's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTCollisionLayer* form, HWND window);
  static void GetFormDialog(VLTCollisionLayer* form, HWND window);
  static bool HandleMessage(VLTCollisionLayer* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);

  // The clash OK refuses between the dialog's name, list and index and
  // another loaded layer (another form ID): the warning box's text and
  // caption; false when there is none.
  static bool FindClash(uint32_t formID, const std::string& name, const std::vector<VLTCollisionLayer*>& list,
                        uint32_t index, std::string& text, std::string& caption);
};

// The Object Window's context menu in the collision-layer category (99):
// a separator and "Search for Collision Layer" (40939); New (249) and Create
// copy (248) go when 64 or more layers are loaded, Delete (251) for a layer that
// cannot be deleted (the program's own without "bEditCodeLayers:Havok").
// The remove call takes 40939 and the separator out and puts the removed
// items back.
constexpr uint32_t kSearchCollisionLayerCommand = 40939;
void AddCollisionLayerMenuItems(HMENU menu, QRNForm* form);
void RemoveCollisionLayerMenuItems(HMENU menu);
