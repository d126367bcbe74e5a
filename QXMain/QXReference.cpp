#include "QXMain/QXReference.h"

#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXReference::ms_RTTI("QXReference", &NiObject::ms_RTTI);

NiObject* QXReference::CreateObject() { return new QXReference; }

QXReference::QXReference(const char* name) { SetName(name); }

QXReference::~QXReference() { NiFree(m_pcName); }

void QXReference::SetName(const char* name) {
  NiFree(m_pcName);
  m_pcName = nullptr;
  if (!name) return;
  size_t length = std::strlen(name);
  m_pcName = static_cast<char*>(NiMalloc(length + 1));
  std::memcpy(m_pcName, name, length + 1);
}

void QXReference::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  std::string name;
  stream.Read(name);
  SetName(name.c_str());
}

void QXReference::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(std::string(m_pcName ? m_pcName : ""));
}

bool QXReference::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  const char* theirs = static_cast<QXReference*>(other)->m_pcName;
  return std::strcmp(m_pcName ? m_pcName : "", theirs ? theirs : "") == 0;
}
