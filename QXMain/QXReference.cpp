/*
 * Keeps a private heap copy of a name and looks that name up in a stream's reference table on
 * request. The constructor and LoadBinary both store the name through SetName, which frees the old
 * copy, and the destructor frees the last one.
 */
#include "QXMain/QXReference.h"

#include <cctype>
#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/QXStream.h"

const NiRTTI QXReference::ms_RTTI("QXReference", &NiObject::ms_RTTI);

NiObject* QXReference::CreateObject() { return new QXReference; }

QXReference::QXReference(const char* name) { SetName(name); }

QXReference::~QXReference() { NiFree(m_pcName); }

// The old copy is freed before name is read, so name must not point into it.
void QXReference::SetName(const char* name) {
  NiFree(m_pcName);
  m_pcName = nullptr;
  if (!name) return;
  size_t length = std::strlen(name);
  m_pcName = static_cast<char*>(NiMalloc(length + 1));
  std::memcpy(m_pcName, name, length + 1);
}

NiObjectNET* QXReference::Resolve(const QXStream& stream) const {
  NiObjectNET* found = stream.FindReference(NiFixedString(m_pcName).c_str());
  if (!found) ReportAssertionFailure(__FILE__, __LINE__, "QXReference: the referenced object was not found.");
  return found;
}

void QXReference::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  std::string name;
  stream.Read(name);
  // c_str is never null, so a loaded reference always holds a copy, even when the name has no
  // characters.
  SetName(name.c_str());
}

void QXReference::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(std::string(m_pcName ? m_pcName : ""));
}

bool QXReference::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  const char* mine = m_pcName;
  const char* theirs = static_cast<QXReference*>(other)->m_pcName;
  if (!mine || !theirs) return false;
  for (; *mine && *theirs; ++mine, ++theirs) {
    if (std::tolower(static_cast<unsigned char>(*mine)) != std::tolower(static_cast<unsigned char>(*theirs))) {
      return false;
    }
  }
  // At least one name has ended here, so they match only if both have: "Door" against "DOORS"
  // compares the terminator with 'S' and gives false.
  return *mine == *theirs;
}

void QXReference::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("m_pcName", m_pcName));
}

NiObject* QXReference::CreateClone(NiCloningProcess&) { return this; }
