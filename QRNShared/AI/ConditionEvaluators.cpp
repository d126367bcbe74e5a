/*
 * Answers condition functions from the loaded forms alone. Most evaluators work the same way: the
 * subject goes through ReferenceOf and from there to its base object, NPC base or race, the
 * uintptr_t parameters are turned back into forms and checked, and Answer writes 1.0 or 0.0. The
 * helpers pass null on, so a missing link in the chain ends as a failed test and not as an error.
 * BaseOf ignores a base-override extra while IdentityOf prefers it, which decides what a test
 * sees. Nothing here keeps state, so the evaluators can be called in any order.
 */
#include "QRNShared/AI/ConditionEvaluators.h"

#include <algorithm>
#include <vector>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace ConditionEvaluators {

namespace {

constexpr uint32_t kPlayerBaseID = 7;
constexpr uint32_t kRacePlayable = 0x1;
constexpr uint32_t kRaceChild = 0x4;
constexpr uint32_t kActorNoRumors = 0x2000;

// The parameter must be 0 or the address of a live form: callers read the type through it, so a
// plain number such as a sex would be followed as a pointer.
QRNForm* FormOf(uintptr_t parameter) { return reinterpret_cast<QRNForm*>(parameter); }

// The form when it is of that type, else null.
QRNForm* FormOfType(uintptr_t parameter, uint8_t type) {
  QRNForm* form = FormOf(parameter);
  return form != nullptr && form->GetFormType() == type ? form : nullptr;
}

// Relies on the reference types filling one unbroken range of type numbers from REFR to PHZD; a
// type placed between them would be treated as a reference.
bool IsReferenceType(uint8_t type) { return type >= kFormTypeREFR && type <= kFormTypePHZD; }

QRNObjectREFR* ReferenceOf(QRNForm* form) {
  return form != nullptr && IsReferenceType(form->GetFormType()) ? form->AsReference() : nullptr;
}

QRNForm* BaseOf(QRNForm* subject) {
  QRNObjectREFR* reference = ReferenceOf(subject);
  return reference != nullptr ? reference->GetBaseObject() : nullptr;
}

QRNNPC* NPCOf(QRNForm* subject) {
  QRNForm* base = BaseOf(subject);
  // A base of another kind, such as a talking activator, gives null here, so the race, sex and
  // class tests fail for it.
  return base != nullptr && base->GetFormType() == kFormTypeNPC_ ? dynamic_cast<QRNNPC*>(base) : nullptr;
}

const QRNRace* RaceOf(const QRNNPC* npc) {
  return npc != nullptr ? dynamic_cast<const QRNRace*>(npc->GetRace()) : nullptr;
}

// The object a reference stands for: the form of its base-override extra
// when it has one, else its base object.
QRNForm* IdentityOf(QRNForm* subject) {
  QRNObjectREFR* reference = ReferenceOf(subject);
  if (reference == nullptr) return nullptr;
  // For a reference with base A and an override B this gives B, so EvalGetIsID holds for B and
  // fails for A, while BaseOf still hands A to the race, sex and class tests.
  if (QRNForm* overriding = reference->GetExtraDataList().GetBaseOverride()) return overriding;
  return reference->GetBaseObject();
}

bool InList(uintptr_t list, const QRNForm* form) {
  const auto* listForm = dynamic_cast<const VLTListForm*>(FormOfType(list, kFormTypeFLST));
  // A parameter that is no list form arrives as null, because dynamic_cast of null is null, and
  // gives false. Position 0 is a hit too; only a negative index means absent.
  return listForm != nullptr && form != nullptr && listForm->IndexOf(form) >= 0;
}

// Sets the result from the test; the answer is valid.
bool Answer(bool holds, double* result) {
  *result = holds ? 1.0 : 0.0;
  return true;
}

}  // namespace

bool EvalHasLoaded3D(QRNForm* subject, uintptr_t, uintptr_t, double* result) {
  const QRNObjectREFR* reference = ReferenceOf(subject);
  return Answer(reference != nullptr && reference->Get3D() != nullptr, result);
}

bool EvalSameRace(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const QRNNPC* mine = NPCOf(subject);
  const QRNNPC* other = NPCOf(FormOf(parameter1));
  return Answer(mine != nullptr && other != nullptr && mine->GetRace() == other->GetRace(), result);
}

bool EvalSameSex(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const QRNNPC* mine = NPCOf(subject);
  const QRNNPC* other = NPCOf(FormOf(parameter1));
  return Answer(mine != nullptr && other != nullptr && QRNNPC::GetSex(mine) == QRNNPC::GetSex(other), result);
}

bool EvalGetInSameCell(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const QRNObjectREFR* mine = ReferenceOf(subject);
  const QRNObjectREFR* other = ReferenceOf(FormOf(parameter1));
  // The parent cell is tested for null so that two references that are both outside any cell do
  // not count as being in the same one.
  return Answer(mine != nullptr && other != nullptr && mine->GetParentCell() != nullptr &&
                    mine->GetParentCell() == other->GetParentCell(),
                result);
}

bool EvalGetInCell(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result) {
  const QRNForm* cell = FormOfType(parameter1, kFormTypeCELL);
  const QRNObjectREFR* tested = ReferenceOf(FormOf(parameter2));
  // GetInCellParam lists a reference as its second parameter, GetInCell lists only the cell. A
  // second parameter that is set but is no reference also falls back to the subject.
  if (tested == nullptr) tested = ReferenceOf(subject);
  // Without the null test on cell, a reference without a parent cell would match a missing cell
  // parameter.
  return Answer(cell != nullptr && tested != nullptr && static_cast<const QRNForm*>(tested->GetParentCell()) == cell,
                result);
}

bool EvalGetInWorldspace(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result) {
  const QRNForm* world = FormOfType(parameter1, kFormTypeWRLD);
  const QRNObjectREFR* tested = ReferenceOf(FormOf(parameter2));
  if (tested == nullptr) tested = ReferenceOf(subject);
  return Answer(world != nullptr && tested != nullptr && static_cast<const QRNForm*>(tested->GetWorldSpace()) == world,
                result);
}

bool EvalGetIsClass(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const QRNNPC* npc = NPCOf(subject);
  const QRNForm* wanted = FormOfType(parameter1, kFormTypeCLAS);
  return Answer(npc != nullptr && wanted != nullptr && static_cast<const QRNForm*>(npc->GetClass()) == wanted, result);
}

bool EvalGetIsRace(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const QRNNPC* npc = NPCOf(subject);
  const QRNForm* wanted = FormOfType(parameter1, kFormTypeRACE);
  return Answer(npc != nullptr && wanted != nullptr && npc->GetRace() == wanted, result);
}

bool EvalGetIsSex(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const QRNNPC* npc = NPCOf(subject);
  // The parameter is the number itself here and not a form address, so it must not go through
  // FormOf.
  return Answer(npc != nullptr && QRNNPC::GetSex(npc) == int32_t(parameter1), result);
}

bool EvalGetIsPlayableRace(QRNForm* subject, uintptr_t, uintptr_t, double* result) {
  const QRNRace* race = RaceOf(NPCOf(subject));
  return Answer(race != nullptr && (race->GetRaceFlags() & kRacePlayable) != 0, result);
}

bool EvalGetInFaction(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const auto* actor = dynamic_cast<const QRNActorBase*>(BaseOf(subject));
  const auto* faction = dynamic_cast<const QRNFaction*>(FormOf(parameter1));
  // Only the no-rank value fails the test; a rank of 0 or -1 is still membership.
  return Answer(actor != nullptr && faction != nullptr &&
                    actor->GetFactionRank(faction, actor->GetFormID() == kPlayerBaseID) != QRNActorBaseData::kNoRank,
                result);
}

bool EvalGetIsID(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  QRNForm* wanted = FormOf(parameter1);
  const QRNForm* identity = IdentityOf(subject);
  return Answer(wanted != nullptr && wanted->IsBoundObject() && identity == wanted, result);
}

bool EvalIsInList(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  return Answer(InList(parameter1, IdentityOf(subject)), result);
}

bool EvalIsChild(QRNForm* subject, uintptr_t, uintptr_t, double* result) {
  const QRNRace* race = RaceOf(NPCOf(subject));
  return Answer(race != nullptr && (race->GetRaceFlags() & kRaceChild) != 0, result);
}

bool EvalGetIsUsedItem(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  QRNForm* wanted = FormOf(parameter1);
  // The subject itself is compared, not a base object of it.
  const bool same = subject != nullptr && wanted != nullptr && wanted->IsObject() && wanted == subject;
  // Holds when the subject is the wanted object or when the parameter is a form list that has it.
  // InList gets the subject as it stands, unlike in EvalIsInList, which resolves a reference to
  // its object first.
  return Answer(same || InList(parameter1, subject), result);
}

bool EvalGetIsObjectType(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const QRNForm* base = BaseOf(subject);
  const IFormFactory* factory = base != nullptr ? IFormFactory::GetFormFactory(base->GetFormType()) : nullptr;
  // The category belongs to the factory of the base's form type, so two bases of one form type get
  // the same answer for the same parameter.
  return Answer(factory != nullptr && factory->GetObjectCategory() == uint32_t(parameter1), result);
}

bool EvalGetIsReference(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const QRNObjectREFR* wanted = ReferenceOf(FormOf(parameter1));
  // The null test keeps a missing parameter from matching a missing subject, which would otherwise
  // compare equal.
  return Answer(wanted != nullptr && static_cast<const QRNForm*>(wanted) == subject, result);
}

bool EvalGetDefaultOpen(QRNForm* subject, uintptr_t, uintptr_t, double* result) {
  if (subject == nullptr) return false;
  const QRNObjectREFR* reference = ReferenceOf(subject);
  return Answer(reference != nullptr && reference->HasActionFlag(QRNObjectREFR::kActionOpenByDefault), result);
}

bool EvalGetNoRumors(QRNForm* subject, uintptr_t, uintptr_t, double* result) {
  const auto* actor = dynamic_cast<const QRNActorBase*>(BaseOf(subject));
  return Answer(actor != nullptr && (actor->GetActorBaseFlags() & kActorNoRumors) != 0, result);
}

bool EvalIsWaterObject(QRNForm*, uintptr_t, uintptr_t, double* result) { return Answer(false, result); }

bool EvalHasKeyword(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const QRNObjectREFR* reference = ReferenceOf(subject);
  const QRNForm* keyword = FormOf(parameter1);
  return Answer(reference != nullptr && keyword != nullptr && reference->HasKeyword(keyword), result);
}

bool EvalHasMagicEffectKeyword(QRNForm*, uintptr_t, uintptr_t, double* result) { return Answer(false, result); }

bool EvalHasLinkedRef(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  const QRNObjectREFR* reference = ReferenceOf(subject);
  return Answer(reference != nullptr && reference->GetExtraDataList().GetLinkedRef(FormOf(parameter1)) != nullptr,
                result);
}

bool EvalGetIsVoiceType(QRNForm* subject, uintptr_t parameter1, uintptr_t, double* result) {
  // The voice types the subject's base can speak with, its templates and levelled entries included.
  std::vector<QRNForm*> voices;
  const QRNForm* base = BaseOf(subject);
  if (base != nullptr && (base->GetFormType() == kFormTypeNPC_ || base->GetFormType() == kFormTypeTACT)) {
    // For a base of another type the vector stays empty, and both searches below then fail.
    if (const auto* speaker = dynamic_cast<const QRNBoundObject*>(base)) speaker->CollectVoiceTypes(voices);
  }
  const QRNForm* wanted = FormOf(parameter1);
  bool holds = false;
  if (FormOfType(parameter1, kFormTypeFLST) != nullptr) {
    // One shared voice type is enough: a base that can speak with A or B passes for a list that
    // holds only B.
    holds = std::any_of(voices.begin(), voices.end(), [parameter1](const QRNForm* voice) { return InList(parameter1, voice); });
  } else if (FormOfType(parameter1, kFormTypeVTYP) != nullptr) {
    holds = std::find(voices.begin(), voices.end(), wanted) != voices.end();
  }
  return Answer(holds, result);
}

// Writes the value directly because Answer can store only 0.0 or 1.0. The function table uses it
// for GetFactionRank and GetHitLocation, among others.
bool EvalMinusOne(QRNForm*, uintptr_t, uintptr_t, double* result) {
  *result = -1.0;
  return true;
}

bool EvalOne(QRNForm*, uintptr_t, uintptr_t, double* result) { return Answer(true, result); }

bool EvalZero(QRNForm*, uintptr_t, uintptr_t, double* result) { return Answer(false, result); }

}  // namespace ConditionEvaluators
