#pragma once
// DialogueExportManager: which voice types can speak a topic info, worked out
// from the speaker conditions of the info and of its quest. Every voice type
// has a bit in a voice-type set; a condition item gives the set of voice
// types it lets through, OR-joined items unite and the groups intersect.
// Answers are kept from Prepare to Clear: prepare again after every load.
// The same answers serve the exports, the response window's voice list, the
// voice file lists and the load-time voice checks. The run is logged to
// "Logs/DialogueExport" when bEnableDialogueExportLogging:General is on.
// UI thread only.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"

class QRNActorBase;
class QRNCondition;
class QRNFile;
class QRNForm;
class QRNNPC;
class QRNQuest;
class QRNTopicInfo;
class QXFile;
class QXLog;
class VLTScene;
class VLTSceneActionDialogue;
class VLTVoiceType;

class DialogueExportManager {
 public:
  using VoiceSet = std::vector<uint8_t>;

  static DialogueExportManager& Get();
  ~DialogueExportManager();

  // Clears, then lists the voice types and the NPCs that can speak with
  // another voice type than their own (several, or a different one).
  void Prepare();
  void Clear();
  // Between Prepare and Clear.
  bool IsPrepared() const { return m_prepared; }

  // Whether voiceType can say info; speaker (when given) receives the info's
  // own speaker, or null when the conditions decided.
  bool CanSpeak(const QRNTopicInfo* info, const VLTVoiceType* voiceType, QRNActorBase** speaker);

  // The set of one item of holder's (a quest or an info) conditions.
  VoiceSet AnalyzeCondition(const QRNForm* holder, const QRNConditionItem& item);
  // The set of a quest or an info: its speaker items combined as the
  // conditions combine; without any, every voice type for a quest and the
  // default-dialogue voice types for an info.
  VoiceSet AnalyzeConditions(const QRNForm* holder);

  // The full recording script (one quest or all; a speaker filter that is an
  // NPC or a voice type; only topics and infos of the listed files when a
  // list is given). With write the file is written, after the boxes unless
  // noBoxes. The number of responses that can be said.
  uint32_t ExportDialogue(QRNForm* quest, QRNForm* speakerFilter, bool write, bool noBoxes = false,
                          const std::vector<const QRNFile*>* files = nullptr);
  // "SceneDialogue_<quest><voice type>.txt" for each listed voice type (all
  // without a list) over the quest's scenes (all quests' without one; only
  // the given scenes when a list is given). The number of rows.
  uint32_t ExportSceneDialogue(const std::vector<VLTVoiceType*>* voiceTypes, QRNQuest* quest,
                               const std::vector<VLTScene*>* scenes = nullptr);
  // One voice type's scene rows into file, or into its own file when null.
  uint32_t ExportSceneVoiceType(VLTVoiceType* voiceType, QRNQuest* quest, QXFile* file,
                                const std::vector<VLTScene*>* scenes = nullptr);
  // Whether voiceType can say one of the infos of the action's topic.
  bool CanVoiceTypeSayTopic(const VLTSceneActionDialogue* action, const VLTVoiceType* voiceType);
  // Appends each voice type that says a line in one of the quest's scenes.
  void CollectSceneVoiceTypes(const QRNQuest* quest, std::vector<VLTVoiceType*>& voiceTypes);
  // Forgets the alias items made for the infos that scenes give to an alias.
  void RemoveAliasConditions();
  // A new temporary NPC that speaks with voiceType, female when the voice
  // type is; it takes no form ID. The caller deletes it.
  static QRNNPC* MakeTemporaryNPC(VLTVoiceType* voiceType);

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
  VoiceSet AnalyzeByNPCs(const QRNForm* holder, const QRNConditionItem& item) const;
  // The alias item of an info that a scene of its quest gives to an alias, or null.
  const QRNConditionItem* SceneAliasItem(const QRNForm* holder);
  void WriteSceneRows(std::string& out, const VLTScene* scene, const VLTSceneActionDialogue* action,
                      const QRNTopicInfo* info, const VLTVoiceType* voiceType, bool own, uint32_t& rows) const;
  uint32_t SceneRows(const VLTScene* scene, VLTVoiceType* voiceType, std::string& out);
  void LogSet(const VoiceSet& set);

  std::vector<VLTVoiceType*> m_voiceTypes;
  std::map<const QRNForm*, uint32_t> m_index;
  uint32_t m_setSize = 0;
  bool m_prepared = false;
  std::map<const QRNNPC*, std::vector<VLTVoiceType*>> m_npcVoices;
  std::map<const QRNForm*, std::vector<std::pair<const QRNConditionItem*, VoiceSet>>> m_conditionCache;
  std::map<const QRNForm*, VoiceSet> m_questSets;
  std::map<const QRNForm*, VoiceSet> m_infoSets;
  // The alias item of each info a scene gives to an alias (stable addresses for the condition cache).
  std::list<std::pair<const QRNForm*, QRNConditionItem>> m_aliasItems;
  std::unique_ptr<QXLog> m_log;
};
