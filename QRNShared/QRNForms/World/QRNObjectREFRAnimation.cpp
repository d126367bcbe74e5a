// Whether a reference's animation needs updating: it has a behaviour graph,
// or controllers whose state a save keeps.

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/IAssertionHandler.h"

namespace {

// The extra data whose presence alone makes a reference keep its controllers' state.
constexpr uint8_t kExtraSavedAnimation = 64;

// Each byte of the name is OR-ed with 0x20 before it is compared, which turns ASCII capitals into
// small letters, so "SpecialIdle" matches "specialidle". A null name is compared as an empty
// string and matches neither entry.
bool IsIdleName(const char* name) {
  static constexpr const char* kIdles[] = {"idle", "specialidle"};
  for (const char* idle : kIdles) {
    const char* a = name != nullptr ? name : "";
    const char* b = idle;
    while (*a != '\0' && *b != '\0' && (*a | 0x20) == *b) ++a, ++b;
    // Both strings must end together, so "IdleFast" and "Id" are not idle names.
    if (*a == '\0' && *b == '\0') return true;
  }
  return false;
}

// An active controller manager among the root's controllers with a sequence that is not an idle.
bool HasSavedSequences(const NiAVObject* root) {
  if (root == nullptr) return false;
  for (NiTimeController* controller = root->GetControllers(); controller != nullptr; controller = controller->GetNext()) {
    const NiControllerManager* manager = NiDynamicCast<NiControllerManager>(controller);
    if (manager == nullptr) continue;
    // The first manager in the list decides: an inactive one answers false at once, and a later
    // manager is not looked at.
    if ((manager->GetFlags() & NiTimeController::ACTIVE_MASK) == 0) return false;
    for (uint32_t i = 0; i < manager->GetSequenceCount(); ++i) {
      const NiControllerSequence* sequence = manager->GetSequenceAt(i);
      if (sequence != nullptr && !IsIdleName(sequence->GetName().c_str())) return true;
    }
    return false;
  }
  return false;
}

}  // namespace

// Fills all three answers in one go, so that both update tests below judge by the same rules.
void QRNObjectREFR::GetAnimationState(bool& hasGraph, bool& isFurniture, bool& saveControllers) const {
  hasGraph = m_extraData->HasType(kExtraAnimGraphManager);
  isFurniture = IsFurniture();
  // A graph or a teleport rules out saved controllers. The 3D's controllers are searched only when
  // the extra data has not settled the answer already.
  saveControllers = !hasGraph && m_extraData->GetTeleport() == nullptr &&
                    (m_extraData->HasType(kExtraSavedAnimation) || HasSavedSequences(Get3D()));
  if (hasGraph && saveControllers) {
    ReportAssertionFailure(__FILE__, __LINE__, "Postcondition: Both HasGraph and SaveControllers cannot be true.");
  }
}

// Furniture with a graph answers false here, whatever its cell's state.
bool QRNObjectREFR::NeedsAnimationUpdate() const {
  bool hasGraph = false, isFurniture = false, saveControllers = false;
  GetAnimationState(hasGraph, isFurniture, saveControllers);
  return (hasGraph && !isFurniture) || saveControllers;
}

// Differs from NeedsAnimationUpdate in one case: furniture with a graph counts while its parent
// cell is active.
bool QRNObjectREFR::NeedsAnimationUpdateInCell() const {
  bool hasGraph = false, isFurniture = false, saveControllers = false;
  GetAnimationState(hasGraph, isFurniture, saveControllers);
  const bool cellActive = m_parentCell != nullptr && m_parentCell->GetLoadState() == QRNObjectCELL::kLoadStateActive;
  return (hasGraph && (!isFurniture || cellActive)) || saveControllers;
}
