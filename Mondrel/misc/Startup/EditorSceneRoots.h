#pragma once
// The editor's scene graph, built once in the second half of start-up before
// the world manager exists: a scene root, an object root for the loaded
// cells' references (child slot 4) and an LOD root for distant land,
// distant references, water and trees. The main window owns the record and
// answers it to WM_USER+6. Under bNo3D none of this is built. UI thread.
//
// The scene root is the main shadow scene node (shadow scene node 0); the
// sky's root node (with the sun) sits in its first slot, the navmesh debug
// root under the object root. Building the roots also sets the
// shaders' pass mask and shadow filter and creates the grass manager.

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"

#include <cstdint>

class Sky;

struct EditorSceneRoots {
  NiPointer<NiNode> m_sceneRoot;   // "Editor sceneRoot"
  NiPointer<NiNode> m_objectRoot;  // "Editor objectRoot", scene root slot 4
  NiPointer<NiNode> m_lodRoot;     // "LODRoot"
  Sky* m_sky = nullptr;            // the sky singleton, null until the sky exists
  uint8_t m_flag = 0;
};

// Object flags of the object and LOD roots, and of the distant-references node.
constexpr uint32_t kSceneRootNodeFlags = 0x2000;
constexpr uint32_t kDistantReferenceNodeFlags = 0x2800;
// Child slots of the scene root.
constexpr uint32_t kSceneRootObjectSlot = 4;
constexpr uint32_t kSceneRootExtraChildSlot = 7;

// Builds the scene graph into roots and updates it once at time 0; true.
bool CreateEditorSceneRoots(EditorSceneRoots& roots);
// Creates the navmesh debug root and the pathing debug renderer when missing.
void CreatePathingDebugRenderers();
// Destroys them (start-up's exit; nothing happens for one that is missing).
void DestroyPathingDebugRenderers();
// Releases the scene, object and LOD root pointers of roots (nulled).
void ReleaseEditorSceneRoots(EditorSceneRoots& roots);
// Releases the process-wide "LOD Trees" and "WaterLOD" nodes (nulled; a second call does nothing).
void ReleaseLODNodes();
// Detaches the extra child node from its parent and releases it (shutdown).
void ReleaseShadowSceneChildNode();
// Detaches every child of node, depth first, releasing each.
void DetachAllChildren(NiNode* node);
// True once CreateEditorSceneRoots ran.
bool HaveEditorSceneRoots();

// The process-wide nodes (null when not built or released).
NiNode* GetShadowSceneChildNode();
NiNode* GetWaterLODNode();
NiNode* GetLODTreesNode();
