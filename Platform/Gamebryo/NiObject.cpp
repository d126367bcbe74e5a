#include "Platform/Gamebryo/NiObject.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiObject::ms_RTTI("NiObject", nullptr);

void NiObject::LoadBinary(NiStream&) {}

void NiObject::LinkObject(NiStream&) {}

void NiObject::PostLinkObject(NiStream&) {}

bool NiObject::RegisterStreamables(NiStream& stream) { return stream.RegisterSaveObject(this); }

void NiObject::SaveBinary(NiStream&) {}

bool NiObject::IsEqual(NiObject* other) { return other && other->GetRTTI() == GetRTTI(); }

void NiObject::GetViewerStrings(NiViewerStringsArray* strings) {
  if (strings) strings->push_back(std::string(GetRTTI()->GetName()));
}

NiObject* NiObject::Clone(NiCloningProcess& process) {
  NiObject* clone = CreateClone(process);
  if (clone) ProcessClone(process);
  return clone;
}

NiObject* NiObject::CloneWithDefaultProcess() {
  NiCloningProcess process;
  return Clone(process);
}

NiObject* NiObject::CreateClone(NiCloningProcess&) { return nullptr; }

void NiObject::ProcessClone(NiCloningProcess& process) { process.m_kProcessMap[this] = true; }

void NiObject::CopyMembers(NiObject* clone, NiCloningProcess& process) { process.m_kCloneMap[this] = clone; }
