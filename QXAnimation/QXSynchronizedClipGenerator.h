#pragma once
// QXSynchronizedClipGenerator: plays one role of a paired animation (one
// animation file whose tracks and annotations of each role are named with
// the role's prefix, "NPC" by default). It binds only its role's tracks to
// the character's bones, turns the role's prefixed events into the graph's
// ordinary ones, moves the character onto the scene's mark over
// fGetToMarkTime seconds, plays the clip once every character is at its
// mark, and can move the root bone's motion into the world placement. The
// wrapped clip is driven by this node, never as a child of the running graph.

#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkaAnimationBinding.h"
#include "Platform/Havok/hkbGenerator.h"

class QXSynchronizedClipGenerator : public hkbGenerator {
 public:
  // The scene the characters of one paired animation share (counted).
  class hkbSynchronizedAnimationScene : public hkReferencedObject {
   public:
    virtual bool AreAllCharactersInScene() const = 0;
    virtual bool AreAllCharactersAtMarks() const = 0;
    virtual float GetTime() const = 0;
    virtual void SetTime(float time) = 0;
    virtual void Leave() = 0;
    virtual void Join() = 0;
    // A character left the animation early (before a fifth of it).
    virtual void EarlyExit(hkbCharacter* character) = 0;
  };
  // A scene of one character: always complete and at its mark.
  class hkbDefaultSynchronizedScene : public hkbSynchronizedAnimationScene {
   public:
    bool AreAllCharactersInScene() const override { return true; }
    bool AreAllCharactersAtMarks() const override { return true; }
    float GetTime() const override { return m_time; }
    void SetTime(float time) override { m_time = time; }
    void Leave() override {}
    void Join() override {}
    void EarlyExit(hkbCharacter* /*character*/) override {}

   private:
    float m_time = 0;
  };

  QXSynchronizedClipGenerator() = default;
  ~QXSynchronizedClipGenerator() override;
  void Read(hkxMemberReader& reader) override;
  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Activate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void Deactivate(hkbContext& context) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  float GetTimeUntilEvent(const hkbContext& context) const override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  // The role prefix ("NPC" when none is set).
  std::string GetPrefix() const;
  // The scene (counted; null clears).
  void SetScene(hkbSynchronizedAnimationScene* scene) { hkAssignReference(m_pSyncScene, scene); }
  hkbSynchronizedAnimationScene* GetScene() const { return m_pSyncScene; }
  // The map from the graph's event ids (the project's) to the ids they raise.
  const std::unordered_map<int32_t, int32_t>& GetEventMap() const { return m_pEventMap; }
  hkaAnimationBinding* GetLocalSyncBinding() const { return m_pLocalSyncBinding; }

  hkbGenerator* m_pClipGenerator = nullptr;  // an hkbClipGenerator
  std::string m_SyncAnimPrefix;              // empty: "NPC"
  bool m_bSyncClipIgnoreMarkPlacement = false;
  float m_fGetToMarkTime = 0;
  float m_fMarkErrorThreshold = 0.1f;
  bool m_bLeadCharacter = false;
  bool m_bReorientSupportChar = true;
  bool m_bApplyMotionFromRoot = false;
  int16_t m_sAnimationBindingIndex = -1;
  // Run-time.
  hkQsTransform m_StartMarkWS;
  hkQsTransform m_EndMarkWS;
  hkQsTransform m_StartMarkMS;
  float m_fCurrentLerp = 0;
  bool m_bAtMark = false;
  bool m_bAllCharactersInScene = false;
  bool m_bAllCharactersAtMarks = false;

 private:
  void BuildEventMap(const hkbContext& context);

  hkbSynchronizedAnimationScene* m_pSyncScene = nullptr;  // counted
  hkaAnimationBinding* m_pLocalSyncBinding = nullptr;     // counted
  std::unordered_map<int32_t, int32_t> m_pEventMap;
  int16_t m_clipBindingIndex = -1;  // the clip's own index while it plays the slot
};
