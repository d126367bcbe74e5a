/*
 * Hangs a small line gizmo under chosen nodes of a scene graph, or takes those gizmos off again.
 * ShowNodes turns the console text into a removal or into one of three visualizers. VisualizeNodes
 * then walks the tree, asks the visualizer about each node and lets it attach a gizmo, which is
 * built once per pass and cloned from then on.
 */
#include "QXMain/QXNodeVisualization.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXMain/QXGeometryConstructor.h"

#include <cctype>

namespace {

constexpr const char* kGizmoName = "AXISARROW";

// tolower is undefined for negative values other than EOF, and a char above 127 is negative where
// char is signed; hence the cast.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Tries the pattern at every position of the text: "m_l" fails at 0 and 1 in "Arm_L" and matches
// at 2. The match is tested before the end of the text, so an empty pattern is found even in an
// empty text.
bool ContainsIgnoringCase(const char* text, const char* pattern) {
  for (const char* start = text;; ++start) {
    const char* t = start;
    const char* p = pattern;
    while (*p != '\0' && *t != '\0' && Lower(*t) == Lower(*p)) {
      ++t;
      ++p;
    }
    if (*p == '\0') return true;
    if (*start == '\0') return false;
  }
}

bool StartsWithIgnoringCase(const char* text, const char* prefix, int count) {
  for (int i = 0; i < count; ++i) {
    // A text shorter than count stops at its terminator, so "of" does not pass for "off" and
    // nothing past the end is read.
    if (text[i] == '\0' || Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace

QXNodeVisualization::Visualizer::~Visualizer() = default;

bool QXNodeVisualization::Visualizer::ShouldVisualize(NiNode* node) {
  return node && node->GetWorldBound().GetRadius() == 0.0f;
}

bool QXNodeVisualization::AllNodeVisualizer::ShouldVisualize(NiNode*) { return true; }

bool QXNodeVisualization::MatchingNodeVisualizer::ShouldVisualize(NiNode* node) {
  if (!node || !m_pattern) return false;
  const char* name = node->GetName().c_str();
  return name && ContainsIgnoringCase(name, m_pattern);
}

void QXNodeVisualization::Visualizer::GetVisualizerObject(NiAVObjectPtr& out) {
  if (!m_spCachedGizmo) {
    CreateAxisVisualizer(m_spCachedGizmo);
    // The first node gets the cached object itself, so later clones are taken from a gizmo that
    // already hangs in the scene.
    out = m_spCachedGizmo;
  } else {
    NiObject* clone = m_spCachedGizmo->CloneWithDefaultProcess();
    // Holding the clone before its kind is tested frees it when it turns out to be no scene
    // object.
    NiObjectPtr keep(clone);
    out = clone ? clone->IsAVObject() : nullptr;
  }
  // Every gizmo needs this name, clones included, because RemoveVisualizers finds them by nothing
  // else.
  if (out) out->SetName(kGizmoName);
}

void QXNodeVisualization::Visualizer::AttachVisualizer(NiNode* node) {
  NiAVObjectPtr gizmo;
  GetVisualizerObject(gizmo);
  if (!gizmo || !node) return;
  node->AttachChild(gizmo, true);
  gizmo->Update(0.0f);
}

void QXNodeVisualization::VisualizeNodes(NiAVObject* root, Visualizer& visualizer) {
  NiNode* node = root ? root->IsNode() : nullptr;
  if (!node) return;
  if (visualizer.ShouldVisualize(node)) visualizer.AttachVisualizer(node);
  // Read after the gizmo is attached, so the walk can reach it too; a line geometry is no node,
  // and the recursion ends there.
  const auto count = static_cast<uint16_t>(node->GetArrayCount());
  for (uint16_t i = 0; i < count; ++i) {
    if (NiAVObject* child = node->GetAt(i)) VisualizeNodes(child, visualizer);
  }
}

void QXNodeVisualization::RemoveVisualizers(NiAVObject* root) {
  if (!root) return;
  if (NiGeometry* geometry = root->IsGeometry()) {
    if (geometry->GetName() == NiFixedString(kGizmoName) && geometry->GetParent()) {
      // The parent may hold the last reference, so this one keeps the geometry alive until the
      // detach is done.
      NiAVObjectPtr keep(geometry);
      geometry->GetParent()->DetachChild(geometry);
    }
    return;
  }
  NiNode* node = root->IsNode();
  if (!node) return;
  const auto count = static_cast<uint16_t>(node->GetArrayCount());
  for (uint16_t i = 0; i < count; ++i) {
    if (NiAVObject* child = node->GetAt(i)) RemoveVisualizers(child);
  }
}

void QXNodeVisualization::CreateAxisVisualizer(NiAVObjectPtr& out) {
  // The axes as lines under a temporary node.
  NiNodePtr node = new NiNode;
  {
    QXGeometryConstructor constructor(node);
    constructor.AddAxes(NiPoint3::ZERO, 1.0f);
    constructor.FinishGeometry(true);
  }
  // The lines are the gizmo.
  out = node->GetAt(0);
  if (!out) {
    QX_REPORT("Creation of Axis Visualizer failed");
    return;
  }
  // Gizmos draw with their own effect shader (flag 37).
  if (NiGeometry* geometry = out->IsGeometry()) QXEffectShaderStep::AssignEffectShader(geometry, {37});
  // The temporary node goes; the gizmo lives on through out.
  node->DetachChild(out);
}

void QXNodeVisualization::ShowNodes(NiAVObject* root, const char* argument) {
  // The two keywords are tested before the name search and by prefix only: "offset" removes the
  // gizmos and "alley" marks every node.
  if (argument && StartsWithIgnoringCase(argument, "off", 3)) {
    RemoveVisualizers(root);
    return;
  }
  if (argument && StartsWithIgnoringCase(argument, "all", 3)) {
    AllNodeVisualizer visualizer;
    VisualizeNodes(root, visualizer);
    return;
  }
  if (argument && *argument != '\0') {
    MatchingNodeVisualizer visualizer(argument);
    VisualizeNodes(root, visualizer);
    return;
  }
  Visualizer visualizer;
  VisualizeNodes(root, visualizer);
}
