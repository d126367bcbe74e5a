/*
 * Applies the shared fragment operations to a package's three fragments: begin, end and change.
 * BuildSource writes them into a source file's tables, Validate checks them singly and in pairs,
 * and CopyFrom and Reload pass the records on to another object or back through the map.
 */
#include "Mondrel/Script/Fragments/PackageFragmentData.h"

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/Fragments/FragmentSourceFile.h"

namespace MRScript {
namespace FragmentSystem {

namespace {
constexpr const char* kPackageSignature = "Function %s(Actor akActor)";
// The type fills both places: "MyPack" gives "MyPack kmyPackage = __temp as MyPack" on the second
// line.
constexpr const char* kPackageAutoCast = "Package __temp = self as Package\r\n%s kmyPackage = __temp as %s";
}  // namespace

void PackageFragmentData::BuildSource(FragmentSourceFile& source) const {
  // Clearing first drops functions and autocasts left from an earlier build, which adding entries
  // would not remove.
  source.ClearFragments();
  source.AddFragmentEntry(begin, kPackageSignature, kPackageAutoCast);
  source.AddFragmentEntry(end, kPackageSignature, kPackageAutoCast);
  source.AddFragmentEntry(change, kPackageSignature, kPackageAutoCast);
}

bool PackageFragmentData::Validate() const {
  return FragmentScriptInfo::IsHealthy(begin) && FragmentScriptInfo::IsHealthy(end) &&
         FragmentScriptInfo::IsHealthy(change) && FragmentScriptInfo::AreDistinct(begin, end) &&
         FragmentScriptInfo::AreDistinct(begin, change) && FragmentScriptInfo::AreDistinct(end, change);
}

void PackageFragmentData::CopyFrom(const BaseObjectFragmentData& other) {
  BaseObjectFragmentData::CopyFrom(other);
  const PackageFragmentData* source = NarrowTo<PackageFragmentData>(other);
  if (source == nullptr) return;
  // Slots empty in the source leave this object's own fragment in place, so copying never clears
  // one.
  if (source->begin) begin = Copy(source->begin);
  if (source->end) end = Copy(source->end);
  if (source->change) change = Copy(source->change);
}

void PackageFragmentData::Reload(uint32_t formID, FragmentScriptMap& map) {
  // Copies first: the map empties this object before it reads them.
  const FragmentScriptInfo::Pointer keptBegin = begin;
  const FragmentScriptInfo::Pointer keptEnd = end;
  const FragmentScriptInfo::Pointer keptChange = change;
  // The name is passed as a separate string for the same reason: emptying this object cannot
  // change it during the call.
  map.SetPackageFragments(formID, std::string(scriptName), keptBegin, keptEnd, keptChange);
}

}  // namespace FragmentSystem
}  // namespace MRScript
