/*
 * Defines which forms a levelled item list accepts and whether everything reachable from it has
 * one type. Nested lists are followed with a stack and a record of those visited, so lists that
 * contain each other still end the search.
 */
#include "QRNShared/QRNForms/Objects/QRNLevItem.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>
#include <vector>

#include "QRNShared/FormComponents/QRNContainer.h"

int32_t QRNLevItem::GetLevelDifferenceMax() const { return LevelDifferenceSetting("iLevItemLevelDifferenceMax"); }

bool QRNLevItem::IsValidEntryType(uint8_t formType) const { return IsInventoryItemType(formType); }

// Stops at the first form of another type. A nested list is never compared with formType itself,
// only its entries are. An empty list, or one with only empty entries, gives true.
bool QRNLevItem::ContainsOnlyType(uint8_t formType) const {
  std::vector<const QRNLevItem*> visited{this};
  std::vector<const QRNLevItem*> pending{this};
  while (!pending.empty()) {
    const QRNLevItem* list = pending.back();
    pending.pop_back();
    for (uint32_t i = 0; i < list->GetEntryCount(); ++i) {
      const QRNForm* form = list->GetEntry(i).m_form;
      if (form == nullptr) continue;
      if (const auto* nested = dynamic_cast<const QRNLevItem*>(form)) {
        // A list met again adds nothing new: each is followed once.
        if (std::find(visited.begin(), visited.end(), nested) == visited.end()) {
          visited.push_back(nested);
          pending.push_back(nested);
        }
      } else if (form->GetFormType() != formType) {
        return false;
      }
    }
  }
  return true;
}

// Null and forms of another class fail the cast and give false, so callers need not test first.
bool QRNLevItem::IsLevItemOfType(const QRNForm* form, uint8_t formType) {
  const auto* list = dynamic_cast<const QRNLevItem*>(form);
  return list != nullptr && list->ContainsOnlyType(formType);
}

namespace {

// The levelled items' level spread.
constexpr GameSettingTableEntry kLevItemGameSettings[] = {
    IntGameSetting("iLevItemLevelDifferenceMax", 0),
};
static_assert(IsGameSettingTableSound(kLevItemGameSettings));

}  // namespace

// The span refers to a static table and stays valid for the whole run.
std::span<const GameSettingTableEntry> LevItemGameSettings() { return kLevItemGameSettings; }
