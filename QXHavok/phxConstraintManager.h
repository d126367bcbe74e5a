#pragma once
// phxConstraintManager: the constraint infos by kit constraint type, and the
// nested constraint records built on them (a u32 kit type, then that kind's
// whole block with two null entity links), as the breakable constraint and
// the ragdoll template hold them.

#include <cstdint>

class NiCloningProcess;
class NiStream;
class hkpConstraintData;
class phxConstraintCinfo;

namespace phxConstraintManager {

// The kit type's name ("hkRagdollConstraint", ...); "Unknown" for a type without one.
const char* GetConstraintTypeName(int32_t type);
// A new info of the type's kind (the caller deletes it), or null for a type
// without an info (4, 5, 11, above 13, and the kinds not built yet).
phxConstraintCinfo* CreateCinfo(int32_t type);
// Reads a nested record: the data with one reference for the caller, or
// null when the type has no info (nothing is read after the type then) or
// the record could not be read.
hkpConstraintData* LoadConstraintData(NiStream& stream);
// The same, also answering the entity link ids the nested record read.
hkpConstraintData* LoadConstraintData(NiStream& stream, uint32_t* linkCount);
// Writes data as a nested record; false, writing nothing, when its type has no info.
[[nodiscard]] bool SaveConstraintData(NiStream& stream, hkpConstraintData* data);
// A copy of data at the cloning's scale with one reference for the caller,
// or null when its type has no info.
hkpConstraintData* CloneConstraintData(hkpConstraintData* data, const NiCloningProcess& cloning);

}  // namespace phxConstraintManager
