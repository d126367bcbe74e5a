#pragma once
// IdleTreeManager: the keeper of the idle animation trees, one root per
// behaviour graph file holding the root idle of each action in that graph
// and the graph's loose idles. Idles register while they load (at their ANAM
// sub-record); after all files are loaded the data load makes a root for
// every NPC race's graph and places every idle under its parent
// (InitializeTree). The editor's idle combo boxes, pickers and the animated
// object dialog list idles, roots and event names through it; the furniture
// form takes its entry points from its idles' motion. UI thread.
//
// Ownership: a root owns its action root idles and loose idles, each idle
// owns its children, and the manager owns the idles registered but not
// placed. Clear (with the data handler's clear) destroys each of them once.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTCaseInsensitiveStringMap.h"
#include "QXCore/QXTHashMap.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXSystem/QXFixedString.h"

class QRNCondition;
class QRNForm;
class QRNIdleForm;
class QRNObjectREFR;
class QXhkbAnimationGraph;
class VLTAction;

class IdleTreeManager {
 public:
  // One behaviour graph's tree.
  struct IDLE_ANIM_ROOT {
    QXTHashMap<VLTAction*, QRNIdleForm*> actionRoots;
    // The graph's animation event names (each once), filled on first use.
    QXTArray<QXFixedString> eventNames;
    bool eventNamesLoaded = false;
    // The action root idles by action index (null where an action has none).
    QXTArray<QRNIdleForm*> rootsByAction;
    QXTArray<QRNIdleForm*> looseIdles;
    QXFixedString name;  // the behaviour graph path, the map's key
  };

  // Whether an idle that can be placed nowhere is deleted after a load.
  static SettingT<INISettingCollection> bFixDanglingIdles;

  // The one manager (static storage); made by the world manager's start-up at the latest.
  static IdleTreeManager* GetSingleton();

  IdleTreeManager(const IdleTreeManager&) = delete;
  IdleTreeManager& operator=(const IdleTreeManager&) = delete;

  // Destroys every tree, the idles not placed and the idles the data
  // handler holds outside any tree, each once; empties the map.
  void Clear();
  // True while Clear runs: idles being destroyed leave the trees alone.
  bool IsClearing() const { return m_clearing; }

  // ---- roots ----
  uint32_t GetRootCount() const { return m_roots.GetCount(); }
  // Null for an empty or unknown name.
  IDLE_ANIM_ROOT* FindRoot(const char* name) const;
  // The existing root or a new one; null for an empty name.
  IDLE_ANIM_ROOT* GetOrCreateRoot(const char* name);
  IDLE_ANIM_ROOT* GetOrCreateRootForIdle(const QRNIdleForm* idle);
  // The existing root of the form's behaviour graph: an NPC's race graph, an
  // idle's own graph, else the graph beside the form's model.
  IDLE_ANIM_ROOT* GetRootFor(const QRNForm* form) const;
  // The same by the reference's base object; other bases than NPCs and
  // idles take the graph from the reference's loaded 3D when it has one.
  IDLE_ANIM_ROOT* GetRootForReference(const QRNObjectREFR* reference) const;
  // The loose idles of the form's root, or null.
  QXTArray<QRNIdleForm*>* GetLooseIdles(const QRNForm* form) const;
  // Calls visit(root) for every root in map order.
  template <class Visit>
  void ForEachRoot(Visit visit) const {
    m_roots.ForEach([&](const char*, IDLE_ANIM_ROOT* root) { visit(root); });
  }

  // ---- action roots and loose idles ----
  bool IsActionRoot(const QRNIdleForm* idle, const IDLE_ANIM_ROOT* root) const;
  // The action whose root the idle is in root; null for an idle with a parent.
  VLTAction* FindActionForRoot(const QRNIdleForm* idle, const IDLE_ANIM_ROOT* root) const;
  void SetActionRoot(QRNIdleForm* idle, VLTAction* action, IDLE_ANIM_ROOT* root);
  // Takes the idle out of its root's action tables.
  void RemoveActionRoot(QRNIdleForm* idle);
  // Takes the idle out of its root's loose list.
  void RemoveLooseIdle(QRNIdleForm* idle);
  // Takes the idle out of the idles waiting for placement.
  void ForgetIdle(QRNIdleForm* idle);

  // ---- load and placement ----
  // Called by the idle's Load at its ANAM: waits for placement; a parent ID
  // that names an action makes the idle that action's root.
  void RegisterIdle(QRNIdleForm* idle);
  // A root for the behaviour graph of every NPC's race model (once per path).
  void CreateRootsForNPCs();
  // Resolves the waiting idles, places them in their trees and checks the
  // sibling links (MASTERFILE warnings).
  void InitializeTree();
  uint32_t GetWaitingIdleCount() const { return m_idles.GetSize(); }

  // The idle copied in the idle animations dialog; null when none. Clear and
  // the idle's destruction empty it.
  QRNIdleForm* GetClipboard() const { return m_clipboard; }
  void SetClipboard(QRNIdleForm* idle) { m_clipboard = idle; }

  // ---- lists for the user interface ----
  // Every idle the combo boxes and pickers offer, in tree order: each root's
  // action root subtrees, then its loose idles (with looseOnly only the
  // subtrees of loose idles).
  void CollectIdles(bool looseOnly, QXTArray<QRNIdleForm*>& list) const;
  // Fills the root's event names once from its behaviour graph project; a
  // name ending in "_end" (any case) is left out.
  void LoadEventNames(IDLE_ANIM_ROOT* root);
  // The first root (map order) whose event names hold eventName, ignoring case; null when none.
  IDLE_ANIM_ROOT* FindRootForEvent(const char* eventName);

  // ---- choosing idles by their conditions (IdleTreeManagerSelection.cpp) ----
  // What a furniture marker asks of its idles: animation-type and entry-type
  // masks (0: any) and whether the actor enters, exits, quickly or at once.
  struct FurnitureMarkerFilter {
    uint32_t m_animationTypes = 0;
    uint32_t m_entryTypes = 0;
    bool m_entering = false;
    bool m_exiting = false;
    bool m_quick = false;
    bool m_instant = false;
  };
  // The idles of an action that the reference may play at target: the
  // action root's subtree, an idle failing its conditions skipped with its
  // subtree; only idles with an animation event are listed.
  void CollectIdlesForAction(QRNObjectREFR* reference, const VLTAction* action, QXTArray<QRNIdleForm*>& list,
                             QRNObjectREFR* target) const;
  // The same walk for the "Action Activate" default object in root, each
  // idle's conditions taken through the furniture filter (subject: the
  // reference when null; the reference is the target).
  void CollectFilteredIdles(const IDLE_ANIM_ROOT* root, QRNObjectREFR* subject, QRNObjectREFR* reference,
                            QXTArray<QRNIdleForm*>& list, const FurnitureMarkerFilter* marker) const;
  // A condition list as the furniture filter sees it: the functions a
  // marker decides are answered from it, a few run normally, all others pass.
  static bool PassesFurnitureFilter(const QRNCondition& conditions, QRNObjectREFR* subject, QRNObjectREFR* target,
                                    const FurnitureMarkerFilter* marker);
  // The idle picker's filter for a chosen actor (actor: the actor base form,
  // as the picker's user data): an idle whose conditions, taken as the
  // furniture filter takes them without a marker, fail for a reference of
  // the actor is left out. Other forms, and every idle without an actor, pass.
  static bool FilterForActor(QRNForm* candidate, void* actor);
  // Per root (by its graph path), the idles a temporary reference of the
  // furniture may play under the marker; roots without idles are left out.
  void CollectFurnitureIdles(QRNForm* furniture, std::map<std::string, std::vector<QRNIdleForm*>>& idles,
                             const FurnitureMarkerFilter* marker) const;

  // ---- motion of idles (IdleTreeManagerMotion.cpp) ----
  // A behaviour graph loaded from a root's project and the root's name (the
  // key of the idles' map); the graph is the caller's.
  struct EntryPointGraph {
    QXhkbAnimationGraph* graph = nullptr;
    std::string name;
  };
  // Graphs settle for this long, in steps of kEntryPointStepTime seconds,
  // before their idles' motion is asked for.
  static constexpr float kEntryPointStepTime = 0.33f;
  static constexpr float kEntryPointSettleTime = 2.0f;
  // Activates graph when it is not active and steps it until the settle time
  // is reached (seven steps); the time stepped, 0 for a graph without behaviour.
  static float SettleGraph(QXhkbAnimationGraph& graph);
  // For every graph whose name has idles in the map: settles it and appends
  // one point per idle whose motion is known, the origin seen from where the
  // idle's motion ends (its inverse applied to the origin). Returns the
  // number of points appended.
  static uint32_t ComputeEntryPoints(const std::vector<EntryPointGraph>& graphs,
                                     const std::map<std::string, std::vector<QRNIdleForm*>>& idles,
                                     std::vector<NiPoint3>& points);
  // The same for event names played on one graph (settled once).
  static uint32_t ComputeEventEntryPoints(QXhkbAnimationGraph& graph, const std::vector<std::string>& events,
                                          std::vector<NiPoint3>& points);
  // The root motion of the clips the idle's animation event would start on
  // graph, summed over their duration; false when no clip has motion data.
  static bool GetAnimationMotion(const QXhkbAnimationGraph* graph, const QRNIdleForm* idle, NiPoint3& point,
                                 NiQuaternion& rotation);
  // The same for the idle on the reference's graph at graphIndex (negative:
  // its active graph), with the longest clip's duration and the point
  // scaled by the reference's scale.
  static bool GetIdleMotion(QRNObjectREFR* reference, const QRNIdleForm* idle, NiPoint3& point,
                            NiQuaternion& rotation, float& duration, int32_t graphIndex);

  // The graph file of an NPC's race model for its sex, as used by the roots ("" when none).
  static QXFixedString GetRaceAnimationPath(const QRNForm* npc);
  // The race's skeleton model path for the NPC's sex ("" without race).
  static const char* GetRaceModelPath(const QRNForm* npc);

 private:
  IdleTreeManager() = default;
  ~IdleTreeManager();

  IDLE_ANIM_ROOT* FindRootOfIdle(const QRNIdleForm* idle) const;

  QXTCaseInsensitiveStringMap<IDLE_ANIM_ROOT*> m_roots{37};
  QXTArray<QRNIdleForm*> m_idles;
  QRNIdleForm* m_clipboard = nullptr;
  bool m_clearing = false;
};

// Whether both forms have a root and it is the same (a list filter of the preview dialog).
bool SameIdleRoot(const QRNForm* a, const QRNForm* b);
