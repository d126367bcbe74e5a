/*
 * Searches the users of an actor base, and of the actor bases that take their scripts from it, for
 * a levelled list. A stack holds the forms still to look at.
 */
#include "Mondrel/Script/ScriptPropertyChecks.h"

#include <algorithm>
#include <vector>

#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace MRScript {

namespace {

constexpr uint8_t kTypeActorBase = 43;
constexpr uint8_t kTypeLeveledActor = 44;

}  // namespace

bool CanActorBaseBeScripted(QRNForm* actorBase) {
  if (actorBase == nullptr) return false;
  if (actorBase->IsTemporary()) {
    actorBase = QRNForm::LookupByID(actorBase->GetFormID());
    if (actorBase == nullptr) return false;
  }
  std::vector<QRNForm*> visited;
  std::vector<QRNForm*> pending{actorBase};
  while (!pending.empty()) {
    QRNForm* form = pending.back();
    pending.pop_back();
    if (std::find(visited.begin(), visited.end(), form) != visited.end()) continue;
    visited.push_back(form);
    const QRNFormList* users = form->GetUsers();
    // A form without a user list has nothing that could forbid scripts.
    if (users == nullptr) continue;
    for (QRNForm* user : *users) {
      if (user == nullptr) continue;
      if (user->GetFormType() == kTypeLeveledActor) return false;
      if (user->GetFormType() != kTypeActorBase) continue;
      const QRNActorBaseData* data = dynamic_cast<const QRNActorBaseData*>(user);
      // If B takes its scripts from A and a levelled list uses B, the scan of A pushes B, and the
      // scan of B returns false.
      if (data != nullptr && data->UsesTemplateData(QRNActorBaseData::kUseScript) && data->GetTemplate() == form) {
        pending.push_back(user);
      }
    }
  }
  return true;
}

}  // namespace MRScript
