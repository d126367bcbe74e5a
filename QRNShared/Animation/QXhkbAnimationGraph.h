#pragma once
// QXhkbAnimationGraph: one animated character, a behaviour graph of the
// physics kit's behaviour side bound to one scene-graph root (a reference's
// 3D). Holders construct it, load it from a behaviour project and hand it to
// a QXAnimationGraphManager, which activates it and gives it its root. It is
// the source of its animation graph events (QXTEventSource): the owning
// reference registers as a sink.
//
// Load reads the behaviour project through the .hkx file database
// (QXhkbUtils::LoadProject): the character's setup, the root behaviour with
// the behaviours it references, and the rig. The graph holds the project's
// entry, which keeps every file of the project loaded while the graph
// lives. Playing the graph (driving bones) is not built yet. Always held
// through QXTSmartPointer; built and loaded on the holder's thread.

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/Animation/QXAnimationGraphEvent.h"
#include "QXCore/QXTEventSource.h"
#include "QXMain/QXEntryHandle.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class hkbBehaviorGraph;
class hkbCharacter;
class phxWorld;

class QXhkbAnimationGraph : public QXIntrusiveRefCounted, public QXTEventSource<QXAnimationGraphEvent> {
 public:
  // owner: the reference for a reference's graph, else null (not used by
  // the graph itself); buildBoneLOD: whether the graph is to build a bone LOD table
  // (recorded; SetTarget builds none yet).
  QXhkbAnimationGraph(void* owner, bool buildBoneLOD);
  ~QXhkbAnimationGraph() override;

  // Builds the graph from the behaviour project (a path under the data
  // folder). False, with the ANIMATION warning "There was a problem loading
  // the project data or behavior graph for %s", when the project, its
  // character, a behaviour or the rig cannot be read.
  // loadAnimations: whether the project's animation files are to be loaded.
  bool Load(const char* projectName, bool loadAnimations);
  // Activates the behaviour graph; false without one.
  bool Activate();
  // Whether the graph has behaviour and is active.
  // Forgets the loaded graph, its character and the project entry.
  void Unload();
  bool IsActive() const { return m_behaviorGraph != nullptr && m_active; }
  // Binds the graph to root (counted; the old root released). A root's
  // controller manager stops playing: its active flag is cleared and each
  // sequence deactivated, since the graph drives the model from now on.
  void SetTarget(NiAVObject* root);
  NiAVObject* GetTarget() const { return m_root; }
  // The physics world the graph's ragdoll lives in (not counted), or null.
  void SetWorld(phxWorld* world) { m_world = world; }
  phxWorld* GetWorld() const { return m_world; }
  // The behaviour project's name as given to Load (empty before).
  const QXFixedString& GetProjectName() const { return m_projectName; }
  void* GetOwner() const { return m_owner; }
  bool HasBehaviorGraph() const { return m_behaviorGraph != nullptr; }
  hkbBehaviorGraph* GetBehaviorGraph() const { return m_behaviorGraph; }
  hkbCharacter* GetCharacter() const { return m_character; }
  // Every behaviour graph the project's root behaviour brought (root first).
  const std::vector<hkbBehaviorGraph*>& GetBehaviorGraphs() const { return m_graphs; }
  // The project's file name without its extension (empty before a load).
  const std::string& GetProjectFileName() const { return m_projectFileName; }
  // The project's file entry (empty before a load); its data holds the project's tables.
  const QXEntryHandle& GetProjectEntry() const { return m_projectEntry; }

 private:
  void SetUpSharedTables(const char* folder, bool loadAnimations);

  QXFixedString m_projectName;
  hkbBehaviorGraph* m_behaviorGraph = nullptr;
  hkbCharacter* m_character = nullptr;
  std::vector<hkbBehaviorGraph*> m_graphs;
  std::string m_projectFileName;
  QXEntryHandle m_projectEntry;
  void* m_owner = nullptr;
  NiPointer<NiAVObject> m_root;
  phxWorld* m_world = nullptr;
  bool m_active = false;
  [[maybe_unused]] bool m_buildBoneLOD = false;
};

using QXhkbAnimationGraphPtr = QXTSmartPointer<QXhkbAnimationGraph>;
