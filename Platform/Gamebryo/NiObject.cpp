/*
 * Supplies the defaults at the bottom of the stream, comparison and clone chains that derived
 * classes call into. Cloning runs in two passes over one NiCloningProcess: CreateClone copies,
 * with CopyMembers recording each source and copy pair, then ProcessClone adjusts links using that
 * record.
 */
#include "Platform/Gamebryo/NiObject.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiObject::ms_RTTI("NiObject", nullptr);

void NiObject::LoadBinary(NiStream&) {}

void NiObject::LinkObject(NiStream&) {}

void NiObject::PostLinkObject(NiStream&) {}

bool NiObject::RegisterStreamables(NiStream& stream) { return stream.RegisterSaveObject(this); }

void NiObject::SaveBinary(NiStream&) {}

// The types must match exactly, not merely share a base. Overrides rely on this: once it returns
// true they can static_cast other to their own class.
bool NiObject::IsEqual(NiObject* other) { return other && other->GetRTTI() == GetRTTI(); }

void NiObject::GetViewerStrings(NiViewerStringsArray* strings) {
  if (strings) strings->push_back(std::string(GetRTTI()->GetName()));
}

NiObject* NiObject::Clone(NiCloningProcess& process) {
  NiObject* clone = CreateClone(process);
  // Called on the source, not the copy, and only after CreateClone has returned, so the clone map
  // is already filled when links are looked up.
  if (clone) ProcessClone(process);
  return clone;
}

namespace {

int g_defaultCopyType = NiCloningProcess::CLONE_COPY_EXACT;
char g_defaultAppendCharacter = '$';

}  // namespace

NiObject* NiObject::CloneWithDefaultProcess() {
  NiCloningProcess process(static_cast<NiCloningProcess::CopyType>(g_defaultCopyType), g_defaultAppendCharacter);
  return Clone(process);
}

void NiObject::SetDefaultCopyType(int copyType) { g_defaultCopyType = copyType; }

int NiObject::GetDefaultCopyType() { return g_defaultCopyType; }

void NiObject::SetDefaultAppendCharacter(char character) { g_defaultAppendCharacter = character; }

char NiObject::GetDefaultAppendCharacter() { return g_defaultAppendCharacter; }

NiObject* NiObject::CreateClone(NiCloningProcess&) { return nullptr; }

void NiObject::ProcessClone(NiCloningProcess& process) { process.m_kProcessMap[this] = true; }

void NiObject::CopyMembers(NiObject* clone, NiCloningProcess& process) { process.m_kCloneMap[this] = clone; }
