#pragma once
// QXNodeVisualization: marks the nodes of a scene graph with a small axis
// gizmo (three coloured axis lines with their letters) so that otherwise
// invisible nodes can be seen. Gizmos are named "AXISARROW" and recognised
// by that name alone; they stay attached until RemoveVisualizers. A
// visualizer lives for one marking pass; the first node it marks gets its
// cached gizmo, every later node a clone of it. UI thread.

#include "Platform/Gamebryo/NiAVObject.h"

class NiNode;

class QXNodeVisualization {
 public:
  class Visualizer {
   public:
    Visualizer() = default;
    virtual ~Visualizer();
    Visualizer(const Visualizer&) = delete;
    Visualizer& operator=(const Visualizer&) = delete;

    // True when the node's world-bound radius is exactly 0.0 (a NaN radius is not).
    virtual bool ShouldVisualize(NiNode* node);
    // The cached gizmo the first time (made then), a clone of it afterwards; null when none could be made.
    void GetVisualizerObject(NiAVObjectPtr& out);
    // Attaches a gizmo to node (first free slot) and updates it at time 0.
    void AttachVisualizer(NiNode* node);

   private:
    NiAVObjectPtr m_spCachedGizmo;
  };

  // Marks every node.
  class AllNodeVisualizer : public Visualizer {
   public:
    bool ShouldVisualize(NiNode* node) override;
  };

  // Marks the nodes whose name contains the pattern, ignoring case. The
  // caller keeps the pattern alive.
  class MatchingNodeVisualizer : public Visualizer {
   public:
    explicit MatchingNodeVisualizer(const char* pattern) : m_pattern(pattern) {}
    bool ShouldVisualize(NiNode* node) override;

   private:
    const char* m_pattern;
  };

  // Marks root and every node below it for which the visualizer answers true.
  static void VisualizeNodes(NiAVObject* root, Visualizer& visualizer);
  // Detaches every gizmo below root that has a parent.
  static void RemoveVisualizers(NiAVObject* root);
  // A new gizmo into out (null and the assertion "Creation of Axis Visualizer failed" when it fails).
  static void CreateAxisVisualizer(NiAVObjectPtr& out);
  // The "ShowNodes" console command on a scene graph: "off" removes the
  // gizmos, "all" marks every node, other text the nodes whose names
  // contain it, no argument (null or empty) the nodes with an empty world
  // bound. "off" and "all" are matched on the first three characters,
  // ignoring case.
  static void ShowNodes(NiAVObject* root, const char* argument);
};
