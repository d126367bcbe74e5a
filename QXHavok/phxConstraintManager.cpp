/*
 * Maps kit constraint types to names and infos, and reads, writes and copies nested constraint
 * data through those infos. The three nested operations share one pattern: CreateCinfo makes a
 * temporary info, its virtual Load, Save or CloneData does the work, and the info dies on return.
 * A kind added to CreateCinfo therefore becomes available to all three. Data handed to a caller
 * needs a reference of its own, because the dying info gives up the one it held.
 */
#include "QXHavok/phxConstraintManager.h"

#include <cstdio>
#include <memory>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxBreakableConstraint.h"
#include "QXHavok/phxGenericConstraint.h"
#include "QXHavok/phxHingeConstraint.h"
#include "QXHavok/phxLimitedHingeConstraint.h"
#include "QXHavok/phxMalleableConstraint.h"
#include "QXHavok/phxPointToPathConstraintCinfo.h"
#include "QXHavok/phxPrismaticConstraint.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxSerializable.h"
#include "QXHavok/phxStiffSpringConstraint.h"
#include "QXHavok/phxWheelConstraint.h"

namespace phxConstraintManager {

const char* GetConstraintTypeName(int32_t type) {
  switch (type) {
    case 0: return "hkBallAndSocketConstraint";
    case 1: return "hkHingeConstraint";
    case 2: return "hkLimitedHingeConstraint";
    case 3: return "hkPointToPathConstraint";
    case 6: return "hkPrismaticConstraint";
    case 7: return "hkRagdollConstraint";
    case 8: return "hkStiffSpringConstraintC";
    case 9: return "hkWheelConstraint";
    case 10: return "hkGenericConstraint";
    case 12: return "hkBreakableConstraint";
    case 13: return "hkMalleableConstraint";
    default: return "Unknown";
  }
}

// Callers must test for null before use, since a type read from a file can be any number.
phxConstraintCinfo* CreateCinfo(int32_t type) {
  switch (type) {
    case hkpConstraintData::CONSTRAINT_TYPE_BALLANDSOCKET: return new phxBallAndSocketConstraintCinfo();
    case hkpConstraintData::CONSTRAINT_TYPE_HINGE: return new phxHingeConstraintCinfo();
    case hkpConstraintData::CONSTRAINT_TYPE_POINTTOPATH: return new phxPointToPathConstraintCinfo();
    case hkpConstraintData::CONSTRAINT_TYPE_PRISMATIC: return new phxPrismaticConstraintCinfo();
    case hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL: return new phxRagdollConstraintCinfo();
    case hkpConstraintData::CONSTRAINT_TYPE_STIFFSPRING: return new phxStiffSpringConstraintCinfo();
    case hkpConstraintData::CONSTRAINT_TYPE_WHEEL: return new phxWheelConstraintCinfo();
    case hkpConstraintData::CONSTRAINT_TYPE_GENERIC: return new phxGenericConstraintCinfo();
    case hkpConstraintData::CONSTRAINT_TYPE_BREAKABLE: return new phxBreakableConstraintCinfo();
    case hkpConstraintData::CONSTRAINT_TYPE_LIMITEDHINGE: return new phxLimitedHingeConstraintCinfo();
    case hkpConstraintData::CONSTRAINT_TYPE_MALLEABLE: return new phxMalleableConstraintCinfo();
    default: return nullptr;
  }
}

hkpConstraintData* LoadConstraintData(NiStream& stream, uint32_t* linkCount) {
  const uint32_t type = phxReadU32(stream, stream.IsForeignByteOrder());
  // After a failed read the type means nothing, so no info is chosen from it.
  if (stream.HasReadFailed()) return nullptr;
  std::unique_ptr<phxConstraintCinfo> info(CreateCinfo(int32_t(type)));
  if (info == nullptr) {
    // Nothing tells where the nested record ends: the block cannot be read.
    char reason[128];
    std::snprintf(reason, sizeof(reason), "the nested constraint type %u cannot be read.", type);
    stream.RefuseBlock(reason);
    hkRaiseMessage(hkError::kWarning, 0x234F2251, stream.GetLastErrorMessage(), __FILE__, __LINE__);
    return nullptr;
  }
  info->Load(stream);
  // Written only once the record's Load has run; on the earlier returns the caller's variable
  // keeps its value, so it should be initialised beforehand.
  if (linkCount != nullptr) *linkCount = info->m_linkCount;
  hkpConstraintData* data = info->GetData();
  // Without this reference the info's destructor could free the data on return. With it, data held
  // only by the info goes from one reference to two, then back to one for the caller.
  if (data != nullptr) data->addReference();
  return data;
}

hkpConstraintData* LoadConstraintData(NiStream& stream) { return LoadConstraintData(stream, nullptr); }

bool SaveConstraintData(NiStream& stream, hkpConstraintData* data) {
  if (data == nullptr) return false;
  std::unique_ptr<phxConstraintCinfo> info(CreateCinfo(data->getType()));
  // Both refusals come before the first write, so false means the stream is untouched.
  if (info == nullptr) return false;
  // The info borrows the data for the save. Its destructor returns the reference and leaves the
  // data's user-data word at zero.
  info->SetData(data);
  phxWriteU32(stream, uint32_t(data->getType()), stream.IsForeignByteOrder());
  info->Save(stream);
  return true;
}

hkpConstraintData* CloneConstraintData(hkpConstraintData* data, const NiCloningProcess& cloning) {
  if (data == nullptr) return nullptr;
  std::unique_ptr<phxConstraintCinfo> info(CreateCinfo(data->getType()));
  if (info == nullptr) return nullptr;
  info->SetData(data);
  // With a null target the kind builds the copy itself and makes it the info's data, so GetData
  // below answers the copy and no longer the source.
  info->CloneData(nullptr, cloning);
  hkpConstraintData* copy = info->GetData();
  if (copy != nullptr) copy->addReference();
  return copy;
}

}  // namespace phxConstraintManager
