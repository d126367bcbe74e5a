/*
 * Turns a perk's entry-point fragments into script source, checks them, and copies or reloads
 * them; each walk goes over the one entryPoints table, in the table's order.
 */
#include "Mondrel/Script/Fragments/PerkFragmentData.h"

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/Fragments/FragmentSourceFile.h"

namespace MRScript {
namespace FragmentSystem {

namespace {
constexpr const char* kPerkSignature = "Function %s(ObjectReference akTargetRef, Actor akActor)";
constexpr const char* kPerkAutoCast = "Perk __temp = self as Perk\r\n%s kmyPerk = __temp as %s";
}  // namespace

void PerkFragmentData::BuildSource(FragmentSourceFile& source) const {
  source.ClearFragments();
  for (const auto& [key, fragment] : entryPoints) source.AddFragmentEntry(fragment, kPerkSignature, kPerkAutoCast);
}

bool PerkFragmentData::Validate() const {
  FunctionNames names;
  for (const auto& [key, fragment] : entryPoints) {
    if (!Check(fragment, names)) return false;
  }
  return true;
}

void PerkFragmentData::CopyFrom(const BaseObjectFragmentData& other) {
  BaseObjectFragmentData::CopyFrom(other);
  const PerkFragmentData* source = NarrowTo<PerkFragmentData>(other);
  // Copying from itself must stop here, since Clear would empty the very table the loop reads. The
  // base part is copied by then, even if NarrowTo finds another type.
  if (source == nullptr || source == this) return;
  entryPoints.Clear();
  for (const auto& [key, fragment] : source->entryPoints) entryPoints.Set(key, Copy(fragment));
}

void PerkFragmentData::Reload(uint32_t formID, FragmentScriptMap& map) {
  // A copy first: the map empties this object before it reads it.
  const FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer> kept = entryPoints;
  // scriptName belongs to the object being emptied too, so a string of its own is passed.
  map.SetPerkFragments(formID, std::string(scriptName), kept);
}

}  // namespace FragmentSystem
}  // namespace MRScript
