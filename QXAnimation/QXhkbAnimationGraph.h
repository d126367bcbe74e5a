#pragma once
// QXhkbAnimationGraph: one animated character, a behaviour graph of the
// physics kit's behaviour side bound to one scene-graph root (a reference's
// 3D) whose bones it drives. Holders construct it, load it from a behaviour
// project and hand it to a QXAnimationGraphManager, which activates it and
// gives it its root. It is the source of its animation graph events
// (QXTEventSource): the owning reference registers as a sink; the character's
// moves go out through its transform-delta source.
//
// Load reads the behaviour project through the .hkx file database
// (QXhkbUtils::LoadProject) and gives the character its own clone of the
// project's root behaviour. Every frame Update steps the graph (or, for
// distant characters, blends between the last two generated poses) and
// writes the pose onto the bones. Always held through QXTSmartPointer;
// built, loaded and updated on the holder's thread.

#include <memory>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkbBehaviorJobs.h"
#include "QXAnimation/QXAnimationGraphEvent.h"
#include "QXAnimation/QXIRagdollDriver.h"
#include "QXAnimation/QXTransformDeltaEvent.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkNonTransformController.h"
#include "QXCore/QXTEventSource.h"
#include "QXMain/QXEntryHandle.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class GraphSaveDataReader;
class hkbBehaviorGraph;
class hkbCharacter;
class hkbStringEventPayload;
class hkbGeneratorOutput;
class hkbFootIkDriverInfo;
struct hkbContext;
class phxWorld;
class hkpConstraintInstance;
class hkpRigidBody;
class hkpWorld;
class phxCollisionObject;

class QXhkbAnimationGraph : public QXIRagdollDriver,
                            public QXIntrusiveRefCounted,
                            public QXTEventSource<QXAnimationGraphEvent> {
 public:
  // An event the graph raised while it was stepped: its name and payload text
  // (empty without a payload).
  struct EventOutput {
    QXFixedString m_name;
    QXFixedString m_payload;
  };
  // What the owner passes to Update each frame.
  struct UpdateData {
    float m_timeDelta = 0;                      // seconds
    void (*m_callback)(uint32_t) = nullptr;     // called after the step, or null
    uint32_t m_callbackValue = 0;
    const float* m_cameraPosition = nullptr;    // 3 floats, or null
    uint32_t m_unused = 0;
    uint16_t m_minimumBones = 0;
    bool m_forceFullUpdate = false;
    bool m_allowInterpolation = true;
    bool m_useDistanceLOD = false;
    bool m_unusedFlag = false;
    bool m_allowFootIK = true;
  };
  // One request of the iState stack, highest priority first.
  struct IStateEntry {
    int32_t m_priority = 0;
    int32_t m_owner = 0;
    int32_t m_value = 0;
    bool operator==(const IStateEntry& other) const {
      return m_priority == other.m_priority && m_owner == other.m_owner && m_value == other.m_value;
    }
  };
  // A clip a list of events would start (see CollectProspectiveClips).
  struct ProspectiveClip {
    QXFixedString m_clipName;
    float m_playbackSpeed = 1;
    float m_poseWeight = 0;
    float m_worldFromModelWeight = 0;
    float m_localTime = 0;
    bool m_mirrored = false;
  };
  // An entry of the bone LOD table: beyond the squared distance, at most
  // m_boneCount bones update.
  struct BoneLOD {
    float m_squaredDistance = 0;
    uint16_t m_boneCount = 0;
    bool m_footIKAllowed = false;
  };

  // owner: the reference for a reference's graph, else null (not used by
  // the graph itself); buildBoneLOD: whether SetTarget builds a bone LOD table.
  QXhkbAnimationGraph(void* owner, bool buildBoneLOD);
  ~QXhkbAnimationGraph() override;

  // Builds the graph from the behaviour project (a path under the data
  // folder). False, with the ANIMATION warning "There was a problem loading
  // the project data or behavior graph for %s", when the project, its
  // character, a behaviour or the rig cannot be read.
  // loadAnimations: whether the project's animation files are loaded now.
  bool Load(const char* projectName, bool loadAnimations);
  // Activates the behaviour graph (events it raises are dropped); false without one.
  bool Activate();
  // Forgets the loaded graph, its character and the project entry.
  void Unload();
  // Whether the graph has behaviour and is active; a loaded graph not yet
  // activated warns (ANIMATION).
  bool IsActive() const;
  // Binds the graph to root (counted; the old root released): transform
  // controllers under it are removed, a root's controller manager stops, the
  // bones are mapped by name and their pose copied into the character.
  void SetTarget(NiAVObject* root);
  NiAVObject* GetTarget() const { return m_root; }
  // The physics world the graph's ragdoll lives in (not counted), or null.
  void SetWorld(phxWorld* world) override { m_world = world; }
  phxWorld* GetWorld() const { return m_world; }
  const QXFixedString& GetProjectName() const { return m_projectName; }
  void* GetOwner() const { return m_owner; }
  bool HasBehaviorGraph() const { return m_behaviorGraph != nullptr; }
  // This character's graph (a clone of the project's root behaviour).
  hkbBehaviorGraph* GetBehaviorGraph() const { return m_behaviorGraph; }
  hkbCharacter* GetCharacter() const { return m_character; }
  // Every behaviour graph the project's root behaviour brought (root first),
  // as loaded (shared by the project's graphs; read-only).
  const std::vector<hkbBehaviorGraph*>& GetBehaviorGraphs() const { return m_graphs; }
  const std::string& GetProjectFileName() const { return m_projectFileName; }
  // The project's file entry (empty before a load); its data holds the project's tables.
  const QXEntryHandle& GetProjectEntry() const { return m_projectEntry; }
  // The scene-graph node of each animation bone (null: no node of its name).
  const std::vector<NiAVObject*>& GetBoneMap() const { return m_boneMap; }
  QXTEventSource<QXTransformDeltaEvent>& GetTransformDeltaSource() { return m_transformDeltaSource; }
  // The float slots' controllers SetTarget made (in slot order, slots without one left out).
  const std::vector<std::unique_ptr<QXhkNonTransformController>>& GetFloatControllers() const {
    return m_floatControllers;
  }

  // ---- outputs ----
  // (Re)creates the two generator outputs, sized from the skeleton.
  void CreateOutputs();
  // Both output times unset, fractions 0, both outputs cleared.
  void ResetOutputs();
  // The bones' local transforms into the character's pose; the root's world
  // transform into its world-from-model.
  void CopyBonesFromSceneGraph();
  // The root's world transform into the character's world-from-model, with
  // no transform-delta event: the holder moved the root itself (a user's
  // move of the reference). Nothing without a root.
  void PlaceCharacterAtTarget();

  // ---- per frame ----
  // Steps the graph or blends towards its next pose and writes the pose
  // onto the bones. events (or null) receives the events the graph raised.
  void Update(const UpdateData& data, std::vector<EventOutput>* events);
  // The same frame in three parts, so that the kit's part can run on a
  // worker: BeginUpdate works out the step on the holder's thread (false:
  // the graph is not updated this frame); when it sets m_runKit, the kit's
  // update and generation run next, either through the behaviour job that
  // FillBehaviorJob describes (any thread; only for a frame without events
  // or callback) or through RunKitUpdate; EndUpdate then writes the pose on
  // the holder's thread.
  struct PendingUpdate {
    float m_timeDelta = 0;
    float m_stepTime = 0;
    bool m_lodFootIK = true;
    bool m_allowFootIK = true;
    bool m_runKit = false;
    std::vector<EventOutput>* m_events = nullptr;
    void (*m_callback)(uint32_t) = nullptr;
    uint32_t m_callbackValue = 0;
  };
  bool BeginUpdate(const UpdateData& data, std::vector<EventOutput>* events, PendingUpdate& pending);
  void RunKitUpdate(const PendingUpdate& pending);
  // False when the frame needs the holder's thread (events or a callback asked for).
  bool FillBehaviorJob(const PendingUpdate& pending, hkbBehaviorJob& job);
  void EndUpdate(const PendingUpdate& pending);
  // The number of bones to update (see the LOD table); footIK receives
  // whether foot IK may run.
  uint16_t ComputeBoneLOD(const float* camera, bool useDistance, bool& footIK, uint16_t minimumBones) const;
  void UpdateHavokState(float stepTime, std::vector<EventOutput>* events, void (*callback)(uint32_t),
                        uint32_t callbackValue);
  // This frame's pose into the character (blended when inside an interval).
  void InterpPose(uint16_t boneCount);
  // The first boneCount bones of the character's pose onto the mapped nodes.
  void OutputToGamebryo(uint16_t boneCount);
  // Blends the last output towards the current one by fraction into target;
  // the number of bones written.
  uint16_t InterpolateOutputs(float fraction, hkbGeneratorOutput& target, uint16_t boneLimit) const;
  void CopyOutputToCharacter(const hkbGeneratorOutput& output, uint16_t boneCount);
  void CopyCharacterToOutput(hkbGeneratorOutput& output) const;
  // Sets the character's world transform and sends the move as a
  // QXTransformDeltaEvent; a transform that is not finite warns "Bad
  // character transform on %s" and the old one stays.
  void SetWorldFromModel(const hkQsTransform& transform);
  float GetOutputTime(int index) const { return m_outputTimes[index & 1]; }
  float GetFraction() const { return m_fraction; }
  uint16_t GetBoneCount() const { return m_boneCount; }
  const hkbGeneratorOutput* GetCurrentOutput() const { return m_currentOutput.get(); }
  const hkbGeneratorOutput* GetLastOutput() const { return m_lastOutput.get(); }
  void SetBoneLODTable(std::vector<BoneLOD> table) { m_boneLOD = std::move(table); }
  void SetInterpolationDisabled(bool disabled) { m_interpolationDisabled = disabled; }

  // ---- ragdoll and the physics step ----
  // The character's ragdoll driver holds a ragdoll.
  bool HasRagdoll() const override;
  bool AddRagdollToWorld() override;
  bool RemoveRagdollFromWorld() override;
  void ResetRagdoll() override;
  void SnapRagdollToPose() override;
  void RefreshRagdollConstraints() override;
  void SetOtherBodiesMotionType(int32_t motionType) override;
  void RemoveOtherBodiesFromWorld() override;
  void UpdateRagdollCollisionObjects(bool inWorld) override;
  void EaseRagdollPenetration(float duration) override;
  void SetLockedBones(bool locked) override;
  void UpdateRagdollConstraintStates() override;
  // Puts the model's bodies and joints under root into the ragdoll the
  // project describes (matched by the ragdoll-to-animation mapping, else by
  // the body name after its "Ragdoll_" prefix), the joints made powered.
  // True without a ragdoll or on success; false (with the ANIMATION warning
  // that says why) when the ragdoll was dropped.
  bool TakeOverSceneRagdoll(NiAVObject* root);
  // The animation bones from the skeleton's root down to the bone the
  // ragdoll's root bone maps to; false (chain empty) when there is none.
  bool GetRagdollRootChain(std::vector<int16_t>& chain) const;
  // ...whose root body is in a physics world.
  bool IsRagdollInWorld() const;
  // Before a physics substep (fraction: the part of the frame reached after it).
  void DriveRagdoll(float fraction, float substepTime, void* scratch);
  // After the physics step: the frame's pose into the character and the bones.
  void PostPhysics(void* scratch);
  float GetSubstepFraction() const { return m_substepFraction; }

  // ---- foot IK ----
  // The character data's foot IK driver info, null without one.
  const hkbFootIkDriverInfo* GetFootIkDriverInfo() const;
  // Whether foot IK may run this frame (the update's allowance and the bone LOD's).
  bool IsFootIkActive() const { return m_footIKActive; }

  // ---- events, variables and iStates ----
  using QXTEventSource<QXAnimationGraphEvent>::SendEvent;
  // Hands the named project event to the graph; whether it was handled.
  // False for an unknown name, and (with a warning) before Activate.
  bool SendEvent(const char* eventName);
  // Handles the queued events (at most five passes); events (or null)
  // receives each handled event's name and payload text.
  void ProcessEventQueue(hkbContext& context, std::vector<EventOutput>* events);
  // The current output emptied and started where the character stands, before a generation.
  void PrepareGeneration();
  // The word of the named variable, null when unknown.
  int32_t* GetVariableAddress(const char* name);
  bool SetVariableWord(const char* name, int32_t value);
  bool SetVariableFloat(const char* name, float value);
  bool SetVariableVector(const char* name, const float value[4]);
  bool GetVariableBool(const char* name, bool& out);
  bool GetVariableWord(const char* name, int32_t& out);
  bool GetVariableFloat(const char* name, float& out);
  // Every variable name of the project, in the project's order.
  void GetVariableNames(std::vector<QXFixedString>& out) const;
  // Whether every name is a project event (the ids in ids).
  bool GetEventIds(const std::vector<std::string>& names, std::vector<int32_t>& ids) const;
  // The clips the named events, sent in order, would start; false when a
  // name is not a project event or the events fire no transition.
  bool CollectProspectiveClips(const std::vector<std::string>& names, std::vector<ProspectiveClip>& out) const;
  void PushIState(int32_t value, int32_t priority, int32_t owner);
  void PopIState(int32_t value, int32_t priority, int32_t owner);
  const std::vector<IStateEntry>& GetIStates() const { return m_iStates; }
  // The name of the current state of the graph's first state machine (empty when none).
  std::string GetCurrentStateName() const;

  // ---- saved state ----
  // Reads a saved graph state from reader and restores it into the running
  // graph by node names (see SaveDataRestoreFunctor): variables, state
  // machines and transitions, clip, sequence and modifier states; the saved
  // events are queued for the next update. Events are suppressed meanwhile.
  // A graph without behaviour reads and drops the state. False, with an
  // ANIMATION warning naming the list and nothing restored, when the stream
  // is cut short or a count exceeds what is left of it.
  bool LoadSavedState(GraphSaveDataReader& reader);
  // The payloads made for restored events (one reference each, released with the graph).
  const std::vector<hkbStringEventPayload*>& GetEventPayloads() const { return m_eventPayloads; }
  bool AreEventsSuppressed() const { return m_eventsSuppressed; }

 private:
  void SetUpSharedTables(const char* folder, bool loadAnimations);
  // The project's locked ragdoll setup (every bone with a parent keeps its
  // translation) and its unlocked one, built once per project.
  void BuildLockedRagdollSetup(QXhkbHkxDB::ProjectDBData::SharedSetup& shared);
  // The root's world position inside its bound?
  bool IsRootBoneOutsideBound() const;
  // The character's world (scene units, the world wrapper's centre) in the kit world.
  hkQsTransform KitFromWorld() const;
  hkpWorld* GetHavokWorld() const;
  // The bodies and joints under the root, each body's collision object beside it.
  void CollectSceneBodies(std::vector<hkpRigidBody*>& bodies, std::vector<hkpConstraintInstance*>& constraints,
                          std::vector<phxCollisionObject*>& owners) const;

  QXTEventSource<QXTransformDeltaEvent> m_transformDeltaSource;
  QXFixedString m_projectName;
  hkbBehaviorGraph* m_behaviorGraph = nullptr;  // counted: this character's clone
  hkbBehaviorGraph* m_templateGraph = nullptr;  // the project's, owned by its files
  hkbCharacter* m_character = nullptr;
  std::vector<hkbBehaviorGraph*> m_graphs;
  std::string m_projectFileName;
  QXEntryHandle m_projectEntry;
  void* m_owner = nullptr;
  NiPointer<NiAVObject> m_root;
  phxWorld* m_world = nullptr;
  std::vector<NiAVObject*> m_boneMap;  // nodes live under m_root
  std::vector<BoneLOD> m_boneLOD;
  std::vector<std::unique_ptr<QXhkNonTransformController>> m_floatControllers;
  std::vector<IStateEntry> m_iStates;
  std::vector<hkbStringEventPayload*> m_eventPayloads;  // counted
  std::unique_ptr<hkbGeneratorOutput> m_currentOutput;
  std::unique_ptr<hkbGeneratorOutput> m_lastOutput;
  // The working output of the ragdoll drive, sized once for the character.
  std::unique_ptr<hkbGeneratorOutput> m_ragdollOutput;
  float m_outputTimes[2];
  float m_fraction = 0;
  float m_previousFraction = 0;
  float m_substepFraction = 0;
  uint16_t m_boneCount = 0;
  bool m_eventsSuppressed = false;
  bool m_activating = false;
  bool m_updateFlags[2] = {false, false};
  bool m_buildBoneLOD = false;
  bool m_interpolationDisabled = false;
  bool m_footIKActive = false;

  // Places the feet of output's first boneCount bones through the foot IK
  // database's cast interface of this character, under the world's read
  // lock; with foot IK inactive, off or without a root it resets the driver
  // instead. Whether the driver ran.
  bool RunFootIk(hkbGeneratorOutput& output, uint16_t boneCount);
};

using QXhkbAnimationGraphPtr = QXTSmartPointer<QXhkbAnimationGraph>;
