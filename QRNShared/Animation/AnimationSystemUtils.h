#pragma once
// The animation system's shared operations: its start-up and shutdown, the
// root behaviour of a project, the behaviour graph file of a model or form,
// the clips a graph would play for events with their root motion, and the
// root motion of weighted clips (the idle trees' motion queries and the
// furniture's entry points use them). UI thread for start-up and shutdown; the file-name queries
// on any thread that may search the data folder.

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QXAnimation/QXAnimationGraphEvent.h"
#include "QXSystem/QXFixedString.h"

class QRNForm;
class QRNObjectREFR;
class QXAnimationGraphManager;
class QXhkbAnimationGraph;

// Creates, each only when it does not exist yet and in this order, the clip
// data, the animation set data, the sequence generator holder, the foot IK
// ray-cast database, the limb IK utility (the last three published to the
// behaviour nodes), the speed sampler database, the limb IK cast registry
// and the deferred update; hands the physics-to-world scale to the speed
// data; builds the three shared animation events. Called once by the
// editor's start-up and by tests.
void InitAnimationSystem();
// Destroys what InitAnimationSystem created, each only when it exists; the
// published pointers are withdrawn before their objects go.
void ShutdownAnimationSystem();
// The shared events "StartMotionDriven", "StartAnimationDriven" and
// "StartAllowRotation" (no source, no payload); kept until exit.
const QXAnimationGraphEvent& GetStartMotionDrivenEvent();
const QXAnimationGraphEvent& GetStartAnimationDrivenEvent();
const QXAnimationGraphEvent& GetStartAllowRotationEvent();

// The project's root behaviour from the clip data's file list: folder, one
// '\\' unless it ends in a separator, then the first listed file; false with
// the ANIMATION warning "Could not find root behavior for project %s/%s.  Is
// this set up properly?" when the clip data does not know the project.
bool FindProjectRootBehavior(const char* folder, const char* projectFile, QXFixedString& out);
// path up to its last '.' followed by ".hkx" in out; without an extension
// out is path itself and the answer false.
bool ReplaceExtensionWithHkx(const char* path, QXFixedString& out);
// The behaviour graph file of a model: the file named by the root's
// QXBehaviorGraphExtraData, the first of its extra data of that class (true); else, with a model path, the path with
// ".hkx" for its extension, true when "Meshes\" followed by that name is a
// file of the data folder; false otherwise.
bool GetBehaviorGraphFileName(NiAVObject* root, const char* modelPath, QXFixedString& out);
// A character form's behaviour graph name (true when not empty); for other
// forms their model path with ".hkx" for its extension.
bool GetBehaviorGraphPathForForm(const QRNForm* form, QXFixedString& out);

// One clip a graph would play, with its root motion and how it plays.
struct ClipMotionEntry {
  const AnimationClipRecord* m_clip = nullptr;           // not owned
  const AnimationBoundAnimRecord* m_boundAnim = nullptr;  // not owned
  float m_speed = 1.0f;
  float m_weight = 0.0f;
  bool m_mirrored = false;
  void Clear() { m_clip = nullptr, m_boundAnim = nullptr; }
};
// The clips the manager's graph at graphIndex (negative: the active graph)
// would play for the events, those with clip data appended to out; true
// when one was.
bool CollectClipMotionData(QXAnimationGraphManager* manager, int32_t graphIndex,
                           const std::vector<std::string>& eventNames, std::vector<ClipMotionEntry>& out);
// The same for one graph (null: false).
bool CollectGraphClipMotionData(const QXhkbAnimationGraph* graph, const std::vector<std::string>& eventNames,
                                std::vector<ClipMotionEntry>& out);
bool CollectClipMotionDataForReference(QRNObjectREFR* reference, const std::vector<std::string>& eventNames,
                                       int32_t graphIndex, std::vector<ClipMotionEntry>& out);
// The weighted root motion of the entries at time seconds; false (identity
// out) when no entry contributed.
bool EvaluateRootMotion(const std::vector<ClipMotionEntry>& entries, float time, NiPoint3& position,
                        NiQuaternion& rotation);
// The longest bound animation's duration over its entry's speed; 0 for none.
float GetLongestClipDuration(const std::vector<ClipMotionEntry>& entries);
// The event names of a behaviour project (a file under meshes): its graph is
// loaded, the project's event names copied in order, the graph unloaded.
// False (out empty) when the project cannot be read.
bool ReadBehaviorProjectEvents(const char* projectFile, std::vector<std::string>& out);
