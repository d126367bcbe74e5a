/*
 * Builds a tree-view window over a scene graph and ties its lifetime to the viewer object's. The
 * constructor makes the frame and the tree, and ShowObject fills it: AddObject walks the scene
 * depth first, hands controllers and physics wrappers to their own walkers, and lines enter the
 * control through InsertItem. Items carry raw object pointers, while m_objects maps scene objects
 * back to their items so that ExpandBranch can tell them from other lines. FrameProc finds the
 * viewer through the window's user data and passes tree notifications to HandleNotify.
 */
#include "QRNShared/misc/NiTreeCtrl.h"

#include <cstdio>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiBlendTransformInterpolator.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiDefaultAVObjectPalette.h"
#include "Platform/Gamebryo/NiMultiTargetTransformController.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLight.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiProperty.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QXHavok/phxNiCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSerializable.h"
#include "QXHavok/phxWorldObject.h"

namespace {

constexpr const char* kTreeCtrlClassName = "NiTreeCtrl";
// Physics wrappers can refer to each other; the walk goes no deeper.
constexpr int kMaxPhysicsDepth = 32;

// At most 63 characters of a class or modifier name.
void CopyName(char (&buffer)[64], const char* name) {
  // A null name becomes an empty string, since %s must not be given null.
  std::snprintf(buffer, sizeof buffer, "%s", name != nullptr ? name : "");
}

}  // namespace

NiTreeCtrl* NiTreeCtrl::s_first = nullptr;

NiTreeCtrl::NiTreeCtrl(HINSTANCE instance, HWND parent, NiAVObject* root, const char* title, int x, int y, int width,
                       int height)
    : m_instance(instance), m_parent(parent), m_title(title != nullptr ? title : "") {
  // New viewers go to the front of the list, which DestroyAll and GetOpenCount walk.
  m_next = s_first;
  s_first = this;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &NiTreeCtrl::FrameProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kTreeCtrlClassName;
  // A second viewer's registration fails because the class already exists; the result is ignored
  // and the window uses the class registered first.
  RegisterClassA(&windowClass);
  // Passing this as the creation parameter lets FrameProc store the viewer in the window's user
  // data at WM_NCCREATE.
  m_frame = CreateWindowExA(0, kTreeCtrlClassName, m_title.c_str(), 0x00CE0200, x, y, width, height, nullptr, nullptr,
                            instance, this);
  RECT client{};
  // Without a frame the rectangle stays zero, so the size passed for the tree is 0 x 0.
  if (m_frame != nullptr) GetClientRect(m_frame, &client);
  m_tree = CreateWindowExA(0, WC_TREEVIEWA, "", 0x50010007, 0, 0, client.right, client.bottom, m_frame, nullptr,
                           instance, nullptr);
  // Loaded before ShowObject, which attaches the list to the tree; the bitmap is cut into images
  // 16 pixels wide, indexed by the Image values.
  m_images = ImageList_LoadImageA(instance, MAKEINTRESOURCEA(kImageBitmap), 16, 1, CLR_DEFAULT, IMAGE_BITMAP, 0);
  if (root != nullptr) ShowObject(root, nullptr);
}

NiTreeCtrl::~NiTreeCtrl() {
  // Walks the links rather than the viewers, so removing the head and removing a later viewer are
  // the same assignment.
  for (NiTreeCtrl** link = &s_first; *link != nullptr; link = &(*link)->m_next) {
    if (*link == this) {
      *link = m_next;
      break;
    }
  }
  // Set before any window goes, so that WM_NCDESTROY can't delete a viewer already being
  // destroyed.
  m_destroying = true;
  // When the user closed the window, FrameProc has already nulled both handles and the window
  // steps here are skipped.
  if (m_tree != nullptr && IsWindow(m_tree)) SendMessageA(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  if (m_frame != nullptr && IsWindow(m_frame)) {
    // With the user data cleared, messages sent during DestroyWindow find no viewer and get
    // default handling. The tree goes with the frame as its child.
    SetWindowLongPtrA(m_frame, GWLP_USERDATA, 0);
    DestroyWindow(m_frame);
  }
  m_objects.clear();
  // A tree view does not free its normal image list, so the viewer does, once the control is gone.
  if (m_images != nullptr) ImageList_Destroy(m_images);
}

// Each destructor unlinks its viewer from s_first, which is what moves this loop on. Viewers must
// therefore be created with new.
void NiTreeCtrl::DestroyAll() {
  while (s_first != nullptr) delete s_first;
}

uint32_t NiTreeCtrl::GetOpenCount() {
  uint32_t count = 0;
  for (const NiTreeCtrl* viewer = s_first; viewer != nullptr; viewer = viewer->m_next) ++count;
  return count;
}

// For the root this gives the object's own line, which sits under the labelled item that
// GetRootItem returns.
HTREEITEM NiTreeCtrl::GetItemOf(const NiAVObject* object) const {
  const auto found = m_objects.find(object);
  return found != m_objects.end() ? found->second : nullptr;
}

// For example, a NiNode named Hand at (1.6, 0, -3.2) with scale 2 gives NiNode "Hand" (2,0,-3)
// Scale 2.0. A null object gives an empty string, and a first part longer than 259 characters is
// cut.
std::string NiTreeCtrl::FormatObjectText(const NiAVObject* object) {
  if (object == nullptr) return "";
  char text[260];
  const NiPoint3& position = object->GetTranslate();
  const char* name = object->GetName().c_str();
  std::snprintf(text, sizeof(text), "%s \"%s\" (%.0f,%.0f,%.0f)", object->GetRTTI()->GetName(),
                name != nullptr ? name : "", position.x, position.y, position.z);
  std::string line = text;
  // The comparison is exact, so a scale of 1.04 is still reported, as " Scale 1.0".
  if (object->GetScale() != 1.0f) {
    std::snprintf(text, sizeof(text), " Scale %.1f", object->GetScale());
    line += text;
  }
  if (object->GetAppCulled()) line += " Culled";
  return line;
}

void NiTreeCtrl::ShowObject(NiAVObject* root, const char* label) {
  // The stored handles die with the items deleted below, so the map is emptied first.
  m_objects.clear();
  if (m_tree == nullptr) return;
  SendMessageA(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  if (m_images != nullptr) SendMessageA(m_tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
  // Holds a counted reference to the root while items carry its raw pointer; the old items are
  // deleted before the previous root is released.
  m_root = root;
  m_rootItem = InsertItem(TVI_ROOT, label != nullptr ? label : m_title.c_str(), kImageRoot, root);
  // A null root leaves just the labelled item.
  if (root != nullptr) AddObject(m_rootItem, root);
  if (m_frame != nullptr) {
    ShowWindow(m_frame, SW_SHOWDEFAULT);
    UpdateWindow(m_frame);
  }
}

// The control copies the text, so callers may pass stack buffers; the const_cast only satisfies
// the structure's type. TVI_LAST keeps siblings in insertion order. The object pointer is stored
// without a reference, and is null for group labels without an object and for plain attribute
// lines.
HTREEITEM NiTreeCtrl::InsertItem(HTREEITEM parent, const char* text, int image, const void* object) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<char*>(text);
  insert.item.iImage = image;
  // Without a selected image of its own, an item would switch to image 0 when selected.
  insert.item.iSelectedImage = image;
  insert.item.lParam = reinterpret_cast<LPARAM>(object);
  return reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// The object is dereferenced at once, so callers test for null first. Each string becomes a leaf
// with no object.
void NiTreeCtrl::AddViewerStrings(HTREEITEM parent, NiObject* object) {
  NiViewerStringsArray strings;
  object->GetViewerStrings(&strings);
  for (const std::string& line : strings) InsertItem(parent, line.c_str(), kImageAttribute, nullptr);
}

// Adds one object with its details, then recurses into its children below the same item, so the
// tree mirrors the scene. The object must not be null.
void NiTreeCtrl::AddObject(HTREEITEM parent, NiAVObject* object) {
  // 1. The object's own line.
  const int image = object->IsNode() != nullptr                  ? kImageNode
                    : NiDynamicCast<NiCamera>(object) != nullptr ? kImageCamera
                    : NiDynamicCast<NiLight>(object) != nullptr  ? kImageLight
                                                                 : kImageObject;
  const std::string text = FormatObjectText(object);
  HTREEITEM item = InsertItem(parent, text.c_str(), image, object);
  // Recorded for GetItemOf and ExpandBranch; an object reached twice keeps the later item.
  m_objects[object] = item;
  // 2. Its viewer strings.
  AddViewerStrings(InsertItem(item, "Attributes", kImageGroup, nullptr), object);
  // 3. Its controllers, and those of a geometry's properties.
  NiGeometry* geometry = object->IsGeometry();
  // This first pass only finds out whether a property has controllers, so that an object without
  // any gets no empty "Controllers" group.
  bool propertyControllers = false;
  for (uint32_t i = 0; geometry != nullptr && i < object->GetPropertyCount(); ++i) {
    NiProperty* property = object->GetPropertyAt(i);
    propertyControllers = propertyControllers || (property != nullptr && property->GetControllers() != nullptr);
  }
  if (object->GetControllers() != nullptr || propertyControllers) {
    HTREEITEM group = InsertItem(item, "Controllers", kImageGroup, nullptr);
    for (NiTimeController* controller = object->GetControllers(); controller != nullptr;
         controller = controller->GetNext()) {
      AddController(group, controller);
    }
    // Property controllers join the object's own in the same group; for anything but a geometry
    // the loop ends at once.
    for (uint32_t i = 0; geometry != nullptr && i < object->GetPropertyCount(); ++i) {
      NiProperty* property = object->GetPropertyAt(i);
      for (NiTimeController* controller = property != nullptr ? property->GetControllers() : nullptr;
           controller != nullptr; controller = controller->GetNext()) {
        AddController(group, controller);
      }
    }
  }
  // 5. A particle system's modifiers.
  if (auto* particles = NiDynamicCast<NiParticleSystem>(object)) {
    HTREEITEM group = InsertItem(item, "Modifiers", kImageGroup, nullptr);
    for (uint32_t i = 0; i < particles->GetModifierCount(); ++i) {
      NiPSysModifier* modifier = particles->GetModifierAt(i);
      if (modifier == nullptr) continue;
      char name[64];
      CopyName(name, modifier->GetName().c_str());
      AddViewerStrings(InsertItem(group, name, kImageAttribute, modifier), modifier);
    }
  }
  // 6. A geometry's properties.
  if (geometry != nullptr && object->GetPropertyCount() > 0) {
    HTREEITEM group = InsertItem(item, "Properties", kImageGroup, nullptr);
    for (uint32_t i = 0; i < object->GetPropertyCount(); ++i) {
      NiProperty* property = object->GetPropertyAt(i);
      // Empty property slots are skipped but still counted above, so the group can end up without
      // entries.
      if (property == nullptr) continue;
      char name[64];
      CopyName(name, property->GetRTTI()->GetName());
      AddViewerStrings(InsertItem(group, name, kImageAttribute, property), property);
    }
  }
  // 7. A skinned geometry's skin instance.
  if (geometry != nullptr && geometry->GetSkinInstance() != nullptr) {
    NiSkinInstance* skin = geometry->GetSkinInstance();
    AddViewerStrings(InsertItem(item, "SkinInstance", kImageGroup, skin), skin);
  }
  // 8. Its physics.
  if (auto* collision = NiDynamicCast<phxNiCollisionObject>(object->GetCollisionObject())) {
    HTREEITEM group = InsertItem(item, "Havok", kImageGroup, nullptr);
    char name[64];
    CopyName(name, collision->GetRTTI()->GetName());
    HTREEITEM collisionItem = InsertItem(group, name, kImageRoot, collision);
    AddViewerStrings(collisionItem, collision);
    // The world object goes beside the collision object under "Havok", not below it. Depth counts
    // from 0 here.
    if (phxWorldObject* wrapper = collision->GetWorldObject()) AddPhysicsObject(group, wrapper, 0);
  }
  // 9. A node's children.
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      // Child slots can be empty, and AddObject needs an object.
      if (NiAVObject* child = node->GetAt(i)) AddObject(item, child);
    }
  }
}

const char* NiTreeCtrl::GetSequenceStateName(uint32_t state) {
  static const char* const kNames[] = {"INACTIVE", "ANIMATING", "EASEIN", "EASEOUT", "TRANSSOURCE", "TRANSDEST",
                                       "MORPHSOURCE"};
  // Out-of-range states give "UNKNOWN" instead of reading past the table.
  return state < sizeof kNames / sizeof kNames[0] ? kNames[state] : "UNKNOWN";
}

void NiTreeCtrl::AddController(HTREEITEM parent, NiTimeController* controller) {
  char name[64];
  CopyName(name, controller->GetRTTI()->GetName());
  HTREEITEM item = InsertItem(parent, name, kImageAttribute, controller);
  AddViewerStrings(item, controller);
  if (auto* manager = NiDynamicCast<NiControllerManager>(controller)) {
    if (NiObject* palette = manager->GetExistingObjectPalette()) {
      AddViewerStrings(InsertItem(item, "Object Palette", kImageGroup, palette), palette);
    }
    // Both groups are made before the sequences are read, so each appears even when empty and
    // active always comes first.
    HTREEITEM active = InsertItem(item, "Active Sequences", kImageGroup, nullptr);
    HTREEITEM inactive = InsertItem(item, "Inactive Sequences", kImageGroup, nullptr);
    for (uint32_t i = 0; i < manager->GetSequenceCount(); ++i) {
      NiControllerSequence* sequence = manager->GetSequenceAt(i);
      if (sequence == nullptr) continue;
      // Reduces the state to 0 or 1, so the lines built here read only "INACTIVE" or "ANIMATING".
      // An active sequence Walk with 12 entries shows as "Walk: ANIMATING, Count: 12".
      const uint32_t state = sequence->IsActive() ? 1 : 0;
      char text[260];
      std::snprintf(text, sizeof text, "%s: %s, Count: %d", sequence->GetName().c_str(), GetSequenceStateName(state),
                    int(sequence->GetArraySize()));
      AddViewerStrings(InsertItem(state != 0 ? active : inactive, text, kImageAttribute, sequence), sequence);
    }
  }
  if (auto* multi = NiDynamicCast<NiMultiTargetTransformController>(controller)) {
    HTREEITEM group = InsertItem(item, "NiBlendTransformInterps", kImageGroup, nullptr);
    for (uint16_t i = 0; i < multi->GetSize(); ++i) {
      NiAVObject* target = multi->GetInterpolatorTarget(i);
      const char* targetName = target != nullptr ? target->GetName().c_str() : "";
      char text[256];
      std::snprintf(text, sizeof text, "Interp: %d, Target:%s", int(i), targetName != nullptr ? targetName : "");
      NiBlendTransformInterpolator* interpolator = multi->GetBlendInterpolator(i);
      HTREEITEM interpItem = InsertItem(group, text, kImageAttribute, interpolator);
      // A slot without an interpolator still gets its line, so the numbering stays complete; only
      // the viewer strings need the object.
      if (interpolator != nullptr) AddViewerStrings(interpItem, interpolator);
    }
  }
}

// Adds a wrapper and what it refers to: a world object's shape, a rigid body's linked objects, a
// shape's child shapes. Null is accepted, so the recursive calls pass results untested.
void NiTreeCtrl::AddPhysicsObject(HTREEITEM parent, NiObject* wrapper, int depth) {
  // Depths 0 to 32 are shown, at most 33 levels. Two bodies linked to each other would otherwise
  // recurse without end.
  if (wrapper == nullptr || depth > kMaxPhysicsDepth) return;
  char name[64];
  CopyName(name, wrapper->GetRTTI()->GetName());
  HTREEITEM item = InsertItem(parent, name, kImageRoot, wrapper);
  AddViewerStrings(item, wrapper);
  if (auto* object = NiDynamicCast<phxWorldObject>(wrapper)) {
    AddPhysicsObject(item, object->GetShapeWrapper(), depth + 1);
    if (auto* body = NiDynamicCast<phxRigidBody>(wrapper)) {
      for (uint32_t i = 0; i < body->GetLinkedCount(); ++i) AddPhysicsObject(item, body->GetLinkedAt(i), depth + 1);
    }
  } else if (auto* shape = NiDynamicCast<phxShape>(wrapper)) {
    for (uint32_t i = 0; i < shape->GetChildShapeWrapperCount(); ++i) {
      AddPhysicsObject(item, shape->GetChildShapeWrapper(i), depth + 1);
    }
  }
}

// Works from the bottom up: the children's branches are handled before the item itself. Groups and
// attribute lines are passed over and keep their own state.
void NiTreeCtrl::ExpandBranch(HTREEITEM item, UINT action) {
  for (HTREEITEM child =
           reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
       child != nullptr;
       child = reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = child;
    SendMessageA(m_tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    const auto* object = reinterpret_cast<const NiAVObject*>(data.lParam);
    // The item data may point to something other than a scene object, so the pointer is only
    // compared as a key until the map confirms that this very item shows it.
    const auto shown = object != nullptr ? m_objects.find(object) : m_objects.end();
    const NiNode* node = shown != m_objects.end() && shown->second == child ? const_cast<NiAVObject*>(object)->IsNode()
                                                                            : nullptr;
    if (node != nullptr && node->GetChildCount() > 0) ExpandBranch(child, action);
  }
  SendMessageA(m_tree, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item));
}

// Answers -1 for notifications it leaves to default handling and 1 for those it has dealt with. A
// right click toggles a whole branch.
LRESULT NiTreeCtrl::HandleNotify(const NMHDR* header) {
  if (header == nullptr || header->hwndFrom != m_tree) return -1;
  if (header->code == TVN_SELCHANGED) return 1;
  if (header->code != NM_RCLICK) return -1;
  // During a right click the tree marks the item under the pointer as the drop target, while the
  // selection stays put; the selected item is the fallback.
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
  if (item == nullptr) item = reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (item == nullptr) return 1;
  SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  const UINT state = static_cast<UINT>(
      SendMessageA(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED));
  // The clicked item's state decides for the whole branch: if it is expanded, everything
  // collapses, even descendants that were already closed.
  ExpandBranch(item, (state & TVIS_EXPANDED) != 0 ? TVE_COLLAPSE : TVE_EXPAND);
  return 1;
}

LRESULT CALLBACK NiTreeCtrl::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Null for messages that arrive before WM_NCCREATE or after the link is cleared; those go to
  // DefWindowProcA. WM_NCCREATE itself also ends there, so creation can continue.
  auto* self = reinterpret_cast<NiTreeCtrl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self != nullptr) {
    switch (message) {
      case WM_SIZE:
        // The frame can be sized while it is being created, before the tree exists.
        if (self->m_tree != nullptr) {
          MoveWindow(self->m_tree, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
          ShowWindow(self->m_tree, SW_SHOW);
        }
        return 0;
      case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) ShowCursor(TRUE);
        break;
      case WM_NOTIFY: {
        const LRESULT result = self->HandleNotify(reinterpret_cast<const NMHDR*>(lParam));
        // Only -1 falls through to default handling.
        if (result >= 0) return result;
        break;
      }
      case WM_NCDESTROY:
        // A window closed by the user takes its viewer with it.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (!self->m_destroying) {
          // Both windows are already going, so the handles are nulled to keep the destructor from
          // using them. Nothing may touch self after the delete.
          self->m_frame = nullptr;
          self->m_tree = nullptr;
          delete self;
        }
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
