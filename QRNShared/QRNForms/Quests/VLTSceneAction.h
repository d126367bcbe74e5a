#pragma once
// VLTSceneAction: one thing a scene makes one of its actors do from a start
// phase to an end phase (both inclusive): speak a topic, run packages or
// wait (the three kinds derive from it). Owned by its scene and written
// inside the scene's record: ANAM (the kind, written by the scene), the
// base sub-records, the kind's, then an empty ANAM. UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "QRNShared/AI/QRNCondition.h"

class QRNFile;
class QRNForm;
class QXString;
class VLTScene;

class VLTSceneAction {
 public:
  enum Kind : uint16_t { kDialogue = 0, kPackage = 1, kTimer = 2 };
  static constexpr uint32_t kIndexMask = 0x3FFFFFFF;  // the top two bits of the word are carried as they are

  virtual ~VLTSceneAction() = default;
  VLTSceneAction(const VLTSceneAction&) = delete;
  VLTSceneAction& operator=(const VLTSceneAction&) = delete;

  // A new empty action of the kind; null for any other kind.
  static std::unique_ptr<VLTSceneAction> Create(uint32_t kind);

  virtual Kind GetType() const = 0;
  // Reads the sub-records after the opening ANAM through the closing one;
  // false (the scene discards the action) when the base part meets a
  // foreign sub-record or the record ends first.
  virtual bool Load(QRNFile* file) = 0;
  // The base sub-records and the kind's, with the closing ANAM.
  virtual void SaveData() const = 0;
  // Keeps the actor when the scene's quest has its alias, else reports it
  // and sets it to none (the scene then removes the action).
  virtual void InitItem(VLTScene* scene);
  // Called when the scene removes the action at load.
  virtual void OnRemoved() {}
  virtual void CopyFrom(const VLTSceneAction& other);
  virtual bool IsDifferent(const VLTSceneAction& other) const;
  // "Action %d" and ": <name>" when it has one (the timer adds its seconds).
  virtual void GetDescription(QXString& text) const;

  // ---- references ----
  virtual void RemoveFormReferences(const QRNForm*) {}
  virtual bool CheckFormReferences(const QRNFormList*) { return true; }
  virtual void ReportFormReferences(const QRNFormList*, QXString&) {}
  virtual void AddUserToReferences(QRNForm*) {}
  virtual void RemoveUserFromReferences(QRNForm*) {}
  virtual bool CanSetDeleted() { return true; }
  virtual bool PropagateDeleted(bool) { return true; }
  virtual void ResetFlags() { m_flags = 0; }
  virtual bool FacesTarget() const { return true; }
  virtual bool IsLooping() const { return false; }

  const std::string& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
  VLTScene* GetScene() const { return m_scene; }
  void SetScene(VLTScene* scene) { m_scene = scene; }
  int32_t GetActorAlias() const { return m_actorAlias; }
  void SetActorAlias(int32_t alias) { m_actorAlias = alias; }
  uint16_t GetStartPhase() const { return m_startPhase; }
  void SetStartPhase(uint16_t phase) { m_startPhase = phase; }
  uint16_t GetEndPhase() const { return m_endPhase; }
  void SetEndPhase(uint16_t phase) { m_endPhase = phase; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  uint32_t GetIndex() const { return m_indexWord & kIndexMask; }
  // Sets the index, leaving the top two bits of the word.
  void SetIndex(uint32_t index) { m_indexWord = (m_indexWord & ~kIndexMask) | (index & kIndexMask); }

 protected:
  VLTSceneAction() = default;
  // The base part: NAM0, ALID, FNAM, INAM, SNAM up to and with ENAM; false
  // at any other sub-record (left for the caller) or the record's end.
  bool LoadBase(QRNFile* file);
  void SaveBase() const;
  // Moves on to the closing ANAM, handing every other sub-record to read;
  // false when the record ends first.
  static bool ReadUpToClosingANAM(QRNFile* file, const std::function<void(uint32_t code)>& read);
  static void SaveClosingANAM();

 private:
  std::string m_name;
  VLTScene* m_scene = nullptr;
  int32_t m_actorAlias = -1;
  uint16_t m_startPhase = 0;
  uint16_t m_endPhase = 0;
  uint32_t m_flags = 0;
  uint32_t m_indexWord = 0;
};

// True when action is set and has that index (the fragments find their action by it).
bool SceneActionHasIndex(const VLTSceneAction* action, uint32_t index);

