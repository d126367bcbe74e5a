// QRNVersionControl: which groups and records may stand inside a group, where
// a group may end, and which headers belong to a record's run.
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <initializer_list>

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {


bool OneOf(uint32_t value, std::initializer_list<uint32_t> set) {
  for (uint32_t item : set) {
    if (item == value) return true;
  }
  return false;
}

// A group header maps to kFormTypeGRUP, so it cannot match the CELL, WRLD and DIAL record types
// compared below.
uint8_t TypeOf(const QRNRecordHeader& header) {
  return header.IsGroup() ? uint8_t(kFormTypeGRUP) : QRNForm::GetFormTypeFromCode(header.m_signature);
}

}  // namespace

// The lists cover any depth, not just direct children: a type 0 CELL group accepts 3, 6, 8 and 9
// although these also stand inside its type 2 groups. CheckGroupLengths relies on this, because it
// tests nested headers against the outer group. The inner label is not looked at; the outer label
// matters for type 0 alone.
bool QRNVersionControl::IsGroupTypeAllowedIn(const QRNRecordHeader& outer, uint32_t innerType) {
  switch (outer.GetGroupType()) {
    case 0:
      if (outer.GetGroupLabel() == MakeChunkID("WRLD")) return OneOf(innerType, {1, 4, 5, 6, 8, 9});
      if (outer.GetGroupLabel() == MakeChunkID("CELL")) return OneOf(innerType, {2, 3, 6, 8, 9});
      if (outer.GetGroupLabel() == MakeChunkID("DIAL")) return innerType == 7;
      return false;
    case 1:
      return OneOf(innerType, {4, 5, 6, 8, 9});
    case 2:
      return OneOf(innerType, {3, 6, 8, 9});
    case 3:
    case 5:
      return OneOf(innerType, {6, 8, 9});
    case 4:
      return OneOf(innerType, {5, 6, 8, 9});
    case 6:
      return OneOf(innerType, {8, 9});
    // Types 7, 8 and 9 hold records but no groups, and an unknown outer type accepts nothing.
    default:
      return false;
  }
}

// A group may end where a sibling, or something belonging to a level further out, begins. Type 5
// may end before a type 4, but type 4 may not end before a type 5, since that one still belongs
// inside it.
bool QRNVersionControl::CanGroupTypeEndBefore(uint32_t groupType, const QRNRecordHeader& next) {
  const bool group = next.IsGroup();
  // Meaningful for groups alone, so each case below tests group before using it.
  const uint32_t nextGroup = next.GetGroupType();
  const uint8_t type = TypeOf(next);
  switch (groupType) {
    case 0:
      return group && nextGroup == 0;
    case 1:
      return group ? nextGroup == 0 : type == kFormTypeWRLD;
    case 2:
      return group && OneOf(nextGroup, {0, 2});
    case 3:
      return group && OneOf(nextGroup, {0, 2, 3});
    case 4:
      return group ? OneOf(nextGroup, {0, 4}) : type == kFormTypeWRLD;
    case 5:
      return group ? OneOf(nextGroup, {0, 4, 5}) : type == kFormTypeWRLD;
    case 6:
    case 9:
      return group ? OneOf(nextGroup, {0, 2, 3, 4, 5}) : (type == kFormTypeCELL || type == kFormTypeWRLD);
    case 7:
      return group ? nextGroup == 0 : type == kFormTypeDIAL;
    case 8:
      // Unlike types 6 and 9, type 8 may be followed by a type 9 group, its sibling within the
      // same type 6 group.
      return group ? OneOf(nextGroup, {0, 2, 3, 4, 5, 9}) : (type == kFormTypeCELL || type == kFormTypeWRLD);
    default:
      return false;
  }
}

bool QRNVersionControl::IsAllowedInGroup(const uint8_t* group, const uint8_t* header, bool currentOnly) const {
  if (group == nullptr || header == nullptr) return false;
  const QRNRecordHeader outer = ReadHeader(group);
  if (!outer.IsGroup()) return false;
  const QRNRecordHeader inner = ReadHeader(header);
  if (inner.IsGroup()) return IsGroupTypeAllowedIn(outer, inner.GetGroupType());
  // This signature is accepted in any group before the form lookup, which would otherwise refuse a
  // record that has no form.
  if (inner.m_signature == kToftSignature) return true;
  QRNForm* form = FormOfRecord(header);
  // A record without a form counts as not allowed, so callers cannot tell it from a misplaced one.
  return form != nullptr && form->IsInTopGroup(&outer, true, currentOnly);
}

bool QRNVersionControl::CanGroupEndAt(const uint8_t* group, const uint8_t* header) const {
  if (group == nullptr || header == nullptr) return false;
  const QRNRecordHeader outer = ReadHeader(group);
  if (!outer.IsGroup()) return false;
  return CanGroupTypeEndBefore(outer.GetGroupType(), ReadHeader(header));
}

// Returns 0, 1 or 2. Null, a record, type 8, an unknown type and a type 0 group with another label
// all give 0.
int QRNVersionControl::GetGroupClass(const uint8_t* header) const {
  if (header == nullptr) return 0;
  const QRNRecordHeader group = ReadHeader(header);
  if (!group.IsGroup()) return 0;
  switch (group.GetGroupType()) {
    case 0:
      return OneOf(group.GetGroupLabel(), {MakeChunkID("CELL"), MakeChunkID("WRLD"), MakeChunkID("DIAL")}) ? 1 : 0;
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
      return 1;
    case 4:
    case 5:
    case 9:
      return 2;
    default:
      return 0;
  }
}

bool QRNVersionControl::IsChildRunOf(const uint8_t* header, uint8_t formType) const {
  if (header == nullptr) return false;
  const QRNRecordHeader next = ReadHeader(header);
  const uint8_t type = TypeOf(next);
  switch (formType) {
    case kFormTypeCELL:
      return next.IsGroup() ? OneOf(next.GetGroupType(), {6, 8, 9}) : QRNObjectCELL::IsCellChildFormType(type);
    case kFormTypeWRLD:
      // For a world, any group type except 0 and 7 continues the run, which takes in the cell
      // groups nested below it.
      if (next.IsGroup()) return next.GetGroupType() != 0 && next.GetGroupType() != 7;
      return QRNWorldSpace::IsWorldChildFormType(type);
    case kFormTypeDIAL:
      return next.IsGroup() ? next.GetGroupType() == 7 : type == kFormTypeINFO;
    default:
      return false;
  }
}
