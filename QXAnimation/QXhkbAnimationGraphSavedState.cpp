// QXhkbAnimationGraph: restoring a saved graph state. The whole stream is
// read into tables first and only then applied, so a stream that is cut
// short or holds impossible counts changes nothing.

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbStringEventPayload.h"
#include "QXAnimation/QXAnimationStatics.h"
#include "QXAnimation/GraphSaveDataReader.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbGraphInspection.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/SaveDataRestoreFunctor.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace {

using QXhkbUtils::SaveDataRestoreContext;
using QXhkbUtils::SavedLookAt;
using QXhkbUtils::SavedNodeTable;
using QXhkbUtils::SavedPoseMatching;
using QXhkbUtils::SavedStateMachine;
using QXhkbUtils::SavedSyncClip;
using QXhkbUtils::SavedTransition;
using QXhkbUtils::SavedTweener;

// Streams of this version and later carry the pose-matching generators' match state.
constexpr uint8_t kPoseMatchStateVersion = 32;

// One saved graph variable. m_isWord tells which of the two value fields counts: m_word when true,
// m_vector when false. The other field is not filled from the stream and must not be used.
struct SavedVariable {
  QXFixedString m_name;
  bool m_isWord = true;
  int32_t m_word = 0;
  hkVector4 m_vector;
};

// A queued event kept by name, because the numeric id is looked up in the project's event map only
// when the state is applied.
struct SavedEvent {
  QXFixedString m_name;
  QXFixedString m_payload;
};

// The saved state as read, before any of it is applied.
struct SavedGraphState {
  // The node tables, handed as a whole to the restore functor. The two lists below are instead
  // applied by LoadSavedState itself.
  SaveDataRestoreContext m_restore;
  std::vector<SavedVariable> m_variables;
  std::vector<SavedEvent> m_events;
};

// Reads the lists of a saved state in their order. The first read that
// fails, or a count larger than the bytes left could hold, stops the read
// with a warning that names the list.
class SavedStateReader {
 public:
  // Keeps a reference, so the stream reader must outlive this object. Its position moves on with
  // each read, so Read can go over a stream once.
  explicit SavedStateReader(GraphSaveDataReader& reader) : m_reader(reader) {}

  // Nothing in the stream marks where one list ends and the next begins, so the order of these
  // steps is the format: leaving one out or swapping two would make every later list read the
  // wrong bytes. On false, state may be partly filled and has to be thrown away.
  bool Read(SavedGraphState& state) {
    SaveDataRestoreContext& r = state.m_restore;
    // 1. State machines.
    if (!ReadNodeList<SavedStateMachine>("state machines", 12, r.m_stateMachines,
                                         "The same state machine (%s) was written out twice which will cause problems "
                                         "in the algorithm.  Will still attempt load with uncertain results.",
                                         [this](SavedStateMachine& entry) {
                                           // The fixed-width fields here are three 4-byte numbers,
                                           // which gives the 12 above; the name has variable
                                           // length and is left out. The transitions themselves
                                           // come later, in step 6, so the first index and count
                                           // are just stored here.
                                           return m_reader.ReadI32(entry.m_stateId) &&
                                                  m_reader.ReadFixedString(entry.m_stateName) &&
                                                  m_reader.ReadU32(entry.m_firstTransition) &&
                                                  m_reader.ReadU32(entry.m_transitionCount);
                                         }))
      return false;
    // 2. Clip generator times; 3. sequence times (node name alone).
    if (!ReadFloatList("clip generator times", r.m_clipTimes)) return false;
    if (!ReadFloatList("Gamebryo sequence generator times", r.m_sequenceTimes)) return false;
    // 4. Variables, up to the end marker.
    if (!ReadVariables(state.m_variables)) return false;
    // 5. Event-driven modifiers.
    if (!ReadBoolList("event-driven modifiers", r.m_eventDrivenModifiers)) return false;
    // 6. Saved transitions.
    if (!ReadTransitions(r.m_transitions)) return false;
    // 7. Timer modifiers (node name alone); 8. limb IK modifiers.
    if (!ReadFloatList("timer modifiers", r.m_timerTimes)) return false;
    if (!ReadFloatList("limb IK modifiers", r.m_limbIKValues)) return false;
    // 9. Look-at modifiers.
    std::vector<hkVector4>& vectors = r.m_lookAtVectors;
    // The 8 covers the two counts alone. The vectors that follow vary in number, so the lambda
    // checks them against the bytes left by itself.
    if (!ReadNodeList<SavedLookAt>(
            "look-at modifiers", 8, r.m_lookAts,
            "The same Look At Modifier (%s) was written out twice which will cause problems in the algorithm.  Will "
            "still attempt load with uncertain results.",
            [this, &vectors](SavedLookAt& entry) {
              if (!m_reader.ReadU32(entry.m_boneVectorCount) || !m_reader.ReadU32(entry.m_eyeVectorCount)) return false;
              // Added in 64 bits, since two 32-bit counts can wrap: 0xFFFFFFFF + 1 would come out
              // as 0 and pass the check below.
              const uint64_t count = uint64_t(entry.m_boneVectorCount) + entry.m_eyeVectorCount;
              // A vector takes 16 bytes. With 40 bytes left, 40 / 16 = 2, so a count of 2 passes
              // and 3 is refused before anything is stored. The false makes ReadNodeList report
              // the list as corrupt.
              if (count > m_reader.GetBytesLeft() / 16) return false;
              // The entries share one vector array and keep start indices, which stay valid when
              // the array grows and moves. With 5 vectors already stored, 2 bone and 3 eye
              // vectors, the bone range starts at 5, the eye range at 7, and the array ends at 10.
              entry.m_firstBoneVector = uint32_t(vectors.size());
              entry.m_firstEyeVector = uint32_t(vectors.size() + entry.m_boneVectorCount);
              // Bone vectors come first in the stream and eye vectors directly after, so one loop
              // fills both ranges in the order the start indices expect.
              for (uint64_t i = 0; i < count; ++i) {
                hkVector4 vector;
                if (!m_reader.ReadVector(vector)) return false;
                vectors.push_back(vector);
              }
              return true;
            }))
      return false;
    // 10. Pass-by-target trigger modifiers.
    if (!ReadBoolList("pass-by-target trigger modifiers", r.m_passByTargetFlags)) return false;
    // 11. Tweener modifiers.
    if (!ReadNodeList<SavedTweener>("tweener modifiers", 56, r.m_tweeners,
                                    "The same Tweener Modifier (%s) was written out twice which will cause problems "
                                    "in the algorithm.  Will still attempt load with uncertain results.",
                                    [this](SavedTweener& entry) {
                                      // The 56 above is 48 bytes of transform plus two 4-byte
                                      // floats.
                                      return m_reader.ReadTransform(entry.m_startTransform) &&
                                             m_reader.ReadFloat(entry.m_time) && m_reader.ReadFloat(entry.m_duration);
                                    }))
      return false;
    // 12. Synchronized clip generators.
    if (!ReadNodeList<SavedSyncClip>("synchronized clip generators", 150, r.m_syncClips,
                                     "The same Sync Clip Generator (%s) was written out twice which will cause "
                                     "problems in the algorithm.  Will still attempt load with uncertain results.",
                                     [this](SavedSyncClip& entry) {
                                       // Three transforms of 48 bytes, one float and two one-byte
                                       // flags make the 150 above. The marks must be read in index
                                       // order.
                                       return m_reader.ReadTransform(entry.m_marks[0]) &&
                                              m_reader.ReadTransform(entry.m_marks[1]) &&
                                              m_reader.ReadTransform(entry.m_marks[2]) &&
                                              m_reader.ReadFloat(entry.m_lerp) && m_reader.ReadBool(entry.m_atMark) &&
                                              m_reader.ReadBool(entry.m_allCharactersInScene);
                                     }))
      return false;
    // 13. Queued events.
    if (!ReadEvents(state.m_events)) return false;
    // 14. Pose-matching generators; the match state only in newer streams.
    const bool withMatchState = m_reader.GetVersion() >= kPoseMatchStateVersion;
    // The minimum size follows the version: 2 bytes for m_value alone, or 2 + 4 + 4 + 4 + 1 + 4 =
    // 19 with the match state. Using 19 for a version 31 stream could refuse a good list near the
    // end of the data.
    return ReadNodeList<SavedPoseMatching>(
        "pose-matching generators", withMatchState ? 19 : 2, r.m_poseMatchings,
        "The same Pose Matching Generator (%s) was written out twice which will cause problems in the algorithm.  "
        "Will still attempt load with uncertain results.",
        [this, withMatchState](SavedPoseMatching& entry) {
          if (!m_reader.ReadU16(entry.m_value)) return false;
          // For an older stream this is true without reading further, and the match fields keep
          // the values that Value{} gave them in ReadNodeList.
          return !withMatchState ||
                 (m_reader.ReadI32(entry.m_bestMatch) && m_reader.ReadI32(entry.m_currentMatch) &&
                  m_reader.ReadFloat(entry.m_error) && m_reader.ReadBool(entry.m_resetCurrentMatchLocalTime) &&
                  m_reader.ReadFloat(entry.m_timeSinceBetterMatch));
        });
  }

 private:
  // Always returns false, so a caller can warn and give up in one statement. The list name goes
  // into the warning text and has no effect on the reading.
  bool Fail(const char* list) {
    ReportWarning(WarningCategory::Animation,
                  "The saved animation graph state ends early or is corrupt in its list of %s; none of it was restored.",
                  list);
    return false;
  }

  // The list's count, refused when fewer than count entries of entryBytes
  // (the entry's fixed-width fields, at least 1) fit in what is left.
  bool ReadCount(const char* list, uint32_t entryBytes, uint32_t& count) {
    if (!m_reader.ReadU32(count)) return Fail(list);
    // Divides the bytes left instead of multiplying the count, because count * entryBytes could
    // overflow. With 100 bytes left and 12-byte entries, 8 passes and 9 is refused. A count of 0
    // passes even at the end of the stream. Strings are not counted, so a count that passes can
    // still run out of data later.
    if (count > m_reader.GetBytesLeft() / std::max<uint32_t>(entryBytes, 1)) return Fail(list);
    return true;
  }

  // A list of entries keyed by node key: the key, then the entry's fields.
  template <class Value, class ReadEntry>
  bool ReadNodeList(const char* list, uint32_t entryBytes, SavedNodeTable<Value>& table, const char* duplicateWarning,
                    ReadEntry readEntry) {
    // Shared by the keyed lists: readEntry reads one entry's fields, and its false, whether from a
    // short read or from a check of its own, ends the list through Fail.
    uint32_t count = 0;
    if (!ReadCount(list, entryBytes, count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      QXFixedString key;
      // Value-initialized, so a plain float or bool starts at zero or false instead of being
      // undefined.
      Value value{};
      if (!m_reader.ReadFixedString(key) || !readEntry(value)) return Fail(list);
      // A repeated key is not a failure: the warning goes out and the entry is still passed to
      // Insert. duplicateWarning serves as the format string, so it needs exactly one %s for the
      // key.
      if (table.ContainsKey(key)) ReportWarning(WarningCategory::Animation, duplicateWarning, key.c_str());
      table.Insert(key, value);
    }
    return true;
  }

  bool ReadFloatList(const char* list, SavedNodeTable<float>& table) {
    return ReadNodeList<float>(list, 4, table,
                               "The same hkbNode (%s) was written out twice which will cause problems in the "
                               "algorithm.  Will still attempt load with uncertain results.",
                               [this](float& value) { return m_reader.ReadFloat(value); });
  }

  bool ReadBoolList(const char* list, SavedNodeTable<bool>& table) {
    return ReadNodeList<bool>(list, 1, table,
                              "The same hkbNode (%s) was written out twice which will cause problems in the "
                              "algorithm.  Will still attempt load with uncertain results.",
                              [this](bool& value) { return m_reader.ReadBool(value); });
  }

  bool ReadVariables(std::vector<SavedVariable>& variables) {
    // Each entry takes at least its flag, so the loop ends with the stream.
    for (;;) {
      SavedVariable variable;
      if (!m_reader.ReadFixedString(variable.m_name)) return Fail("variables");
      // Tested before the flag is read, because the marker is a bare name with no flag or value
      // after it. Reading on would eat the first bytes of the next list. A stream without the
      // marker fails at one of the reads instead.
      if (variable.m_name == QXAnimationNames::VariableListEnd()) return true;
      if (!m_reader.ReadBool(variable.m_isWord)) return Fail("variables");
      // The flag decides how many bytes follow, a 4-byte word or a 16-byte vector, so it has to be
      // read first.
      const bool read = variable.m_isWord ? m_reader.ReadI32(variable.m_word) : m_reader.ReadVector(variable.m_vector);
      if (!read) return Fail("variables");
      variables.push_back(variable);
    }
  }

  bool ReadTransitions(std::vector<SavedTransition>& transitions) {
    const char* list = "transitions";
    uint32_t count = 0;
    // 16 is the sum of the fixed-width fields: 4 + 4 for progress and state id, three 2-byte
    // indices and two 1-byte flags. The three names are left out.
    if (!ReadCount(list, 16, count)) return false;
    // Safe to size from the stream, since ReadCount has already bounded count by the bytes left.
    transitions.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      // Never stored, but it must be read to bring the reader to the from-state name.
      QXFixedString unused;
      SavedTransition transition;
      uint16_t machineId = 0, fromIndex = 0;
      if (!m_reader.ReadFixedString(unused) || !m_reader.ReadFixedString(transition.m_fromStateName) ||
          !m_reader.ReadFixedString(transition.m_toStateName) || !m_reader.ReadFloat(transition.m_progress) ||
          !m_reader.ReadI32(transition.m_toStateId) || !m_reader.ReadU16(machineId) || !m_reader.ReadU16(fromIndex) ||
          !m_reader.ReadI16(transition.m_transitionIndex) || !m_reader.ReadBool(transition.m_restartAsGlobal) ||
          !m_reader.ReadBool(transition.m_effectFlag))
        return Fail(list);
      // The two ids are read unsigned and turned into signed values here, so 0xFFFF becomes -1.
      transition.m_stateMachineId = int16_t(machineId);
      transition.m_fromStateIndex = int16_t(fromIndex);
      transitions.push_back(transition);
    }
    return true;
  }

  bool ReadEvents(std::vector<SavedEvent>& events) {
    const char* list = "queued events";
    uint32_t count = 0;
    // Both fields of an event are strings with no fixed width, so the minimum of 1 byte per entry
    // is a loose bound.
    if (!ReadCount(list, 1, count)) return false;
    events.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      SavedEvent event;
      if (!m_reader.ReadFixedString(event.m_name) || !m_reader.ReadFixedString(event.m_payload)) return Fail(list);
      events.push_back(event);
    }
    return true;
  }

  GraphSaveDataReader& m_reader;
};

}  // namespace

// Returns false only when the stream can't be read; then no variable, node or event has been
// touched. True does not mean that everything found a place: events the project does not know are
// dropped, and without a behavior graph or character the node tables are not applied.
bool QXhkbAnimationGraph::LoadSavedState(GraphSaveDataReader& reader) {
  // 1.
  m_eventsSuppressed = true;
  // 2. The whole state first.
  SavedGraphState state;
  // Reading into a local state keeps a failure harmless. The suppression flag is the one thing set
  // so far, so it must be cleared on this early return too.
  if (!SavedStateReader(reader).Read(state)) {
    m_eventsSuppressed = false;
    return false;
  }
  // Either lookup may give null. The variables and nodes are still restored then, but without a
  // project no event name can be resolved and the saved events are skipped.
  QXhkbHkxDB::DBData* data = QXhkbHkxDB::GetData(m_projectEntry.Get());
  const QXhkbHkxDB::ProjectDBData* project = data != nullptr ? data->GetProjectData() : nullptr;
  // The variables start from their initial values; saved ones of a known name are set.
  if (m_behaviorGraph != nullptr && m_templateGraph != nullptr &&
      m_templateGraph->m_variableValueSet.size() == m_behaviorGraph->m_variableValueSet.size()) {
    // Has to come before the loop below, or it would overwrite the saved values. It puts variables
    // that the stream doesn't mention back to the template's values instead of leaving those from
    // earlier play. When the sizes differ, nothing is copied and the current values stay as the
    // base.
    m_behaviorGraph->m_variableValueSet = m_templateGraph->m_variableValueSet;
    m_behaviorGraph->m_quadVariableValues = m_templateGraph->m_quadVariableValues;
  }
  // Applied in stream order, so if a name occurs twice the later value is set last.
  for (const SavedVariable& variable : state.m_variables) {
    if (variable.m_isWord) {
      SetVariableWord(variable.m_name.c_str(), variable.m_word);
    } else {
      const float vector[4] = {variable.m_vector.x, variable.m_vector.y, variable.m_vector.z, variable.m_vector.w};
      SetVariableVector(variable.m_name.c_str(), vector);
    }
  }
  // 3. The saved events the project knows, queued locally.
  std::vector<hkbEvent> queued;
  // Collected locally instead of going straight to the character, whose queue is expected to be
  // empty after the update in step 4.
  for (const SavedEvent& event : state.m_events) {
    if (project == nullptr || event.m_name.c_str() == nullptr) continue;
    const auto found = project->GetEventNameMap().find(event.m_name.c_str());
    if (found == project->GetEventNameMap().end()) continue;
    hkbStringEventPayload* payload = nullptr;
    // A missing or empty payload string leaves the pointer null, so the event is queued without a
    // payload object.
    if (event.m_payload.c_str() != nullptr && event.m_payload.c_str()[0] != '\0') {
      payload = new hkbStringEventPayload(event.m_payload.c_str());
      // Recorded in the graph's own list because the event is given just the raw pointer and
      // nothing in this method deletes the object.
      m_eventPayloads.push_back(payload);
    }
    // The map turns the saved name into the event id that the running project uses.
    queued.emplace_back(found->second, payload, nullptr);
  }
  // 4. Into the running nodes, then one update that takes the new states in.
  if (m_behaviorGraph != nullptr && m_character != nullptr) {
    // Set before the functor is built from m_restore, so that it sees the graph it is working on.
    state.m_restore.m_rootGraph = m_behaviorGraph;
    QXhkbUtils::GraphInspectionOptions options;
    options.m_timeOffset = 0;
    options.m_visitClips = true;
    options.m_enterStateMachines = true;
    options.m_searchInactive = true;
    options.m_visitModifiers = true;
    options.m_resyncBlenders = true;
    QXhkbUtils::SaveDataRestoreFunctor functor(state.m_restore);
    // Walks the graph with the functor, which carries the saved tables to the nodes visited. The
    // variables are already in place by now.
    QXhkbUtils::InspectGraph(options, *m_character, m_behaviorGraph, m_behaviorGraph->IsActive(), functor);
    // Set before Update, so the update below finds the request after the functor has changed the
    // nodes.
    m_behaviorGraph->m_updateActiveNodes = true;
    UpdateData update;
    // No time passes in this update, so it does not itself add play time on top of the restored
    // clip times.
    update.m_timeDelta = 0;
    update.m_forceFullUpdate = true;
    update.m_allowInterpolation = true;
    update.m_useDistanceLOD = true;
    update.m_allowFootIK = true;
    // Runs while m_eventsSuppressed is still true; the flag is cleared only after it returns.
    Update(update, nullptr);
  }
  // 5.
  m_eventsSuppressed = false;
  // Null when there is no character; the check and the final enqueue are then skipped and the
  // resolved events go nowhere.
  hkbEventQueue* characterQueue = m_character != nullptr ? &m_character->m_eventQueue : nullptr;
  // Reports leftover events but neither removes them nor stops the load. It must run before the
  // saved events go in, or those would trigger it.
  if (characterQueue != nullptr && !characterQueue->IsEmpty())
    QX_REPORT("Postcondition: Character event queue should be empty at the end of load.");
  // Called after the update and before the saved events are queued, so the outputs of the
  // restoring update are reset while the queued events come after the reset.
  ResetOutputs();
  if (characterQueue != nullptr)
    for (const hkbEvent& event : queued) characterQueue->Enqueue(event);
  // 6.
  return true;
}
