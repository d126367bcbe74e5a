/*
 * Supplies what a levelled list needs when its entries are actors: the accepted entry types, the
 * model chunks, a check of the entries' templates, the filters of the entry combo and questions
 * about the actors the list can yield. Lists can hold each other, and actors can take their data
 * from lists, so the searches that descend remember what they have already met. Without that a
 * cycle of lists would never end.
 */
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>
#include <vector>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QXMain/MessageHandler.h"
#include "QXScript/IScriptTypeQueries.h"

namespace {

// Deleted forms and forms without an editor ID are never offered.
bool IsListedForm(const QRNForm* form) {
  return form != nullptr && !form->IsDeleted() && form->GetFormEditorID()[0] != '\0';
}

}  // namespace

QRNLevCharacter::QRNLevCharacter() : QRNTLeveledListForm(kFormTypeLVLN) {
  QRNModelTextureSwap::InitComponent();
  QRNForm::SetInitialized(true);
}

int32_t QRNLevCharacter::GetLevelDifferenceMax() const {
  return LevelDifferenceSetting("iLevCharLevelDifferenceMax");
}

bool QRNLevCharacter::IsValidEntryType(uint8_t formType) const {
  return formType == kFormTypeNPC_ || formType == kFormTypeLVLN;
}

// Returns false without reading anything when the chunk is not one of the model's, and true once
// the model component has taken it. SaveOwnChunks writes MODS as well, so the two must accept the
// same codes.
bool QRNLevCharacter::LoadOwnChunk(QRNFile* file) {
  const uint32_t code = file->GetChunkType();
  if (!QRNModel::IsModelChunk(code) && code != MakeChunkID("MODS")) return false;
  QRNModelTextureSwap::LoadChunk(file);
  return true;
}

void QRNLevCharacter::InitOwnItem() {
  InitSwaps(this);
  CheckEntries();
}

// Only reports; the entries stay in the list. Entries that are empty or not actors, such as nested
// lists, are skipped, and an actor entered twice is reported twice.
void QRNLevCharacter::CheckEntries() {
  for (uint32_t i = 0; i < GetEntryCount(); ++i) {
    QRNForm* actor = GetEntry(i).m_form;
    if (actor == nullptr || dynamic_cast<QRNActorBaseData*>(actor) == nullptr) continue;
    if (QRNActorBaseData::GetNonNPCTemplate(actor, nullptr) == nullptr) continue;
    ReportWarning(WarningCategory::MasterFile,
                  "LeveledCharacter '%s' (%08X) contains leveled template actors.\r\nRemove actor '%s' (%08X).",
                  GetFormEditorID(), GetFormID(), actor->GetFormEditorID(), actor->GetFormID());
  }
}

// The script test looks at the NPC that supplies the scripts, which may be another one than npc.
// Without such a source the NPC is listed.
bool QRNLevCharacter::IsListedNPC(QRNForm* npc) {
  if (!IsListedForm(npc)) return false;
  if (QRNActorBaseData::GetNonNPCTemplate(npc, nullptr) != nullptr) return false;
  const QRNForm* source = QRNActorBaseData::GetScriptSourceNPC(npc);
  return source == nullptr || !QXScript::AreScriptsBoundToForm(source->GetFormID());
}

void QRNLevCharacter::FillEntryCombo(HWND combo) {
  AddFormsToCombo(combo, kFormTypeNPC_, &IsListedNPC);
  // The lambda adapts IsListedForm, which takes a const pointer, to the filter's parameter type.
  AddFormsToCombo(combo, kFormTypeLVLN, [](QRNForm* form) { return IsListedForm(form); });
}

void QRNLevCharacter::CollectVoiceTypesOnce(std::vector<QRNForm*>& voiceTypes,
                                            std::vector<const QRNBoundObject*>& asked) const {
  // The list notes itself before it asks its entries, and the same asked vector goes down through
  // the whole search. If A holds B and B holds A, the second call on A returns here at once.
  if (std::find(asked.begin(), asked.end(), this) != asked.end()) return;
  asked.push_back(this);
  for (uint32_t i = 0; i < GetEntryCount(); ++i) {
    // The cast gives null for an empty entry, so no separate test is needed.
    if (const auto* entry = dynamic_cast<const QRNBoundObject*>(GetEntry(i).m_form)) entry->CollectVoiceTypesOnce(voiceTypes, asked);
  }
}

// Searches with an explicit stack instead of recursion and stops at the first actor of the wanted
// sex. The order in which lists are taken does not affect the answer, and a list without any
// usable entry gives false.
bool QRNLevCharacter::HasEntryOfSex(bool female) const {
  // Lists are asked once each: a cycle of lists (entries or templates) ends.
  std::vector<const QRNLevCharacter*> visited{this};
  std::vector<const QRNLevCharacter*> pending{this};
  // A list is marked as visited when it is pushed, not when it is taken, so it cannot wait in
  // pending twice. Null and forms that are not levelled characters are ignored.
  auto enqueue = [&](const QRNForm* form) {
    const auto* list = dynamic_cast<const QRNLevCharacter*>(form);
    if (list == nullptr || std::find(visited.begin(), visited.end(), list) != visited.end()) return;
    visited.push_back(list);
    pending.push_back(list);
  };
  while (!pending.empty()) {
    const QRNLevCharacter* list = pending.back();
    pending.pop_back();
    for (uint32_t i = 0; i < list->GetEntryCount(); ++i) {
      QRNForm* form = list->GetEntry(i).m_form;
      if (form == nullptr) continue;
      if (form->GetFormType() == kFormTypeLVLN) {
        enqueue(form);
        continue;
      }
      // The actor that supplies the traits: along the template chain while it takes them from its template.
      const QRNActorBaseData* actor = dynamic_cast<const QRNActorBaseData*>(form);
      // Holds the actors already passed on this entry's template chain. If A takes its traits from
      // B and B from A, the walk stops on reaching A again, and A's own flag decides.
      std::vector<const QRNActorBaseData*> chain;
      const QRNForm* leveledTemplate = nullptr;
      while (actor != nullptr && actor->UsesTemplateData(QRNActorBaseData::kUseTraits) &&
             actor->GetTemplate() != nullptr) {
        if (std::find(chain.begin(), chain.end(), actor) != chain.end()) break;
        chain.push_back(actor);
        const QRNForm* next = actor->GetTemplate();
        // A levelled template ends the walk, because the traits then come from whichever actor
        // that list yields. The list is searched later in place of this actor's own flag.
        if (next->GetFormType() == kFormTypeLVLN) {
          leveledTemplate = next;
          break;
        }
        const auto* nextActor = dynamic_cast<const QRNActorBaseData*>(next);
        // A template that is neither a list nor an actor cannot be followed, so the current
        // actor's flag decides.
        if (nextActor == nullptr) break;
        actor = nextActor;
      }
      if (leveledTemplate != nullptr) {
        enqueue(leveledTemplate);
      } else if (actor != nullptr && ((actor->GetFlags() & QRNActorBaseData::kFemale) != 0) == female) {
        return true;
      }
    }
  }
  return false;
}

void QRNLevCharacter::SaveOwnChunks() { SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS")); }

namespace {

// The levelled characters' level spread.
constexpr GameSettingTableEntry kLevCharacterGameSettings[] = {
    IntGameSetting("iLevCharLevelDifferenceMax", 0),
};
static_assert(IsGameSettingTableSound(kLevCharacterGameSettings));

}  // namespace

// The span points into a static table, so it stays valid for the whole run.
std::span<const GameSettingTableEntry> LevCharacterGameSettings() { return kLevCharacterGameSettings; }
