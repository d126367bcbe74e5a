#pragma once
// DialogueExportManager: which voice types can speak a topic info, worked out
// from the speaker conditions of the info and of its quest. Every voice type
// has a bit in a voice-type set; a condition item gives the set of voice
// types it lets through, OR-joined items unite and the groups intersect.
// Answers are kept from Prepare to Clear: prepare again after every load.
// The run is logged to "Logs/DialogueExport" when
// bEnableDialogueExportLogging:General is on. UI thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QRNActorBase;
class QRNCondition;
class QRNForm;
class QRNNPC;
class QRNTopicInfo;
class QXLog;
class VLTVoiceType;
struct QRNConditionItem;

class DialogueExportManager {
 public:
  using VoiceSet = std::vector<uint8_t>;

  static DialogueExportManager& Get();
  ~DialogueExportManager();

  // Clears, then lists the voice types and the NPCs that can speak with
  // another voice type than their own (several, or a different one).
  void Prepare();
  void Clear();

  // Whether voiceType can say info; speaker (when given) receives the info's
  // own speaker, or null when the conditions decided.
  bool CanSpeak(const QRNTopicInfo* info, const VLTVoiceType* voiceType, QRNActorBase** speaker);

  // The set of one item of holder's (a quest or an info) conditions.
  VoiceSet AnalyzeCondition(const QRNForm* holder, const QRNConditionItem& item);
  // The set of a quest or an info: its speaker items combined as the
  // conditions combine; without any, every voice type for a quest and the
  // default-dialogue voice types for an info.
  VoiceSet AnalyzeConditions(const QRNForm* holder);

  uint32_t GetVoiceTypeCount() const { return uint32_t(m_voiceTypes.size()); }
  bool Contains(const VoiceSet& set, const VLTVoiceType* voiceType) const;
  // Writes to the export log when logging is on.
  void Log(const char* text);

 private:
  DialogueExportManager() = default;
  VoiceSet EmptySet() const { return VoiceSet(m_setSize, 0); }
  VoiceSet FullSet() const;
  VoiceSet DefaultDialogueSet() const;
  void SetBit(VoiceSet& set, const QRNForm* voiceType, bool on) const;
  // The voice types an NPC can speak with: its map entry, else its own.
  std::vector<VLTVoiceType*> VoiceTypesOf(const QRNNPC* npc) const;
  VoiceSet AnalyzeGetIsID(const QRNForm* holder, const QRNConditionItem& item);
  VoiceSet AnalyzeByNPCs(const QRNConditionItem& item) const;
  void LogSet(const VoiceSet& set);

  std::vector<VLTVoiceType*> m_voiceTypes;
  std::map<const QRNForm*, uint32_t> m_index;
  uint32_t m_setSize = 0;
  std::map<const QRNNPC*, std::vector<VLTVoiceType*>> m_npcVoices;
  std::map<const QRNForm*, std::vector<std::pair<const QRNConditionItem*, VoiceSet>>> m_conditionCache;
  std::map<const QRNForm*, VoiceSet> m_questSets;
  std::map<const QRNForm*, VoiceSet> m_infoSets;
  std::unique_ptr<QXLog> m_log;
};
