#pragma once
// NiTreeCtrl: a debugging window that shows a scene graph as a tree view:
// every scene object with its class, name, position, scale and culled
// state, its viewer strings, controllers (with a controller manager's
// sequences and a multi-target controller's blend interpolators),
// properties, particle modifiers, skin instance, physics objects (under
// "Havok") and children. Item images come from bitmap 180. The
// render window opens it as "Scene Graph", the preview controls as "Preview
// Scene Graph". The object owns its frame window (class "NiTreeCtrl") and
// the tree; destroying either ends the other. UI thread only.

#include <cstdint>
#include <map>
#include <string>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"

class NiAVObject;
class NiObject;
class NiTimeController;
class phxWorldObject;
class phxShape;

class NiTreeCtrl {
 public:
  // Item images: the root and physics objects, cameras, lights, nodes, other objects, group labels, attribute lines.
  enum Image : int { kImageRoot = 0, kImageCamera, kImageLight, kImageNode, kImageObject, kImageGroup, kImageAttribute };

  // Creates the frame window titled title at (x, y), width x height, with
  // the tree filling it, and shows root (when given). parent is kept only.
  NiTreeCtrl(HINSTANCE instance, HWND parent, NiAVObject* root, const char* title, int x, int y, int width,
             int height);
  ~NiTreeCtrl();
  NiTreeCtrl(const NiTreeCtrl&) = delete;
  NiTreeCtrl& operator=(const NiTreeCtrl&) = delete;

  // Empties the tree and shows root under an item labelled label (null: the title).
  void ShowObject(NiAVObject* root, const char* label);

  HWND GetFrameWindow() const { return m_frame; }
  HWND GetTree() const { return m_tree; }
  HTREEITEM GetRootItem() const { return m_rootItem; }
  // The item of a scene object shown, or null.
  HTREEITEM GetItemOf(const NiAVObject* object) const;

  // Destroys every viewer still open (shutdown); how many are open.
  static void DestroyAll();
  static uint32_t GetOpenCount();

  // An object's item text: "<class> \"<name>\" (x,y,z)", then " Scale %.1f"
  // when the scale is not 1 and " Culled" when the object is culled.
  static std::string FormatObjectText(const NiAVObject* object);
  // The bitmap resource of the item images (seven of 16 x 16).
  static constexpr int kImageBitmap = 180;
  // A sequence's state name: "INACTIVE" or "ANIMATING".
  static const char* GetSequenceStateName(uint32_t state);

 private:
  static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleNotify(const NMHDR* header);
  HTREEITEM InsertItem(HTREEITEM parent, const char* text, int image, const void* object);
  void AddViewerStrings(HTREEITEM parent, NiObject* object);
  void AddObject(HTREEITEM parent, NiAVObject* object);
  void AddController(HTREEITEM parent, NiTimeController* controller);
  void AddPhysicsObject(HTREEITEM parent, NiObject* wrapper, int depth);
  // Expands (or collapses) item's descendants whose objects are nodes with children, then item.
  void ExpandBranch(HTREEITEM item, UINT action);

  HINSTANCE m_instance = nullptr;
  HWND m_parent = nullptr;
  HWND m_frame = nullptr;
  HWND m_tree = nullptr;
  HTREEITEM m_rootItem = nullptr;
  std::map<const NiAVObject*, HTREEITEM> m_objects;
  NiPointer<NiAVObject> m_root;
  std::string m_title;
  HIMAGELIST m_images = nullptr;
  bool m_destroying = false;
  // The open viewers, newest first.
  NiTreeCtrl* m_next = nullptr;
  static NiTreeCtrl* s_first;
};
