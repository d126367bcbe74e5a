/*
 * Stores the expected file type ID and answers every stream call with false until a subclass
 * overrides it.
 */
#include "Platform/FaceGen/FutBinaryFileC.h"

#include <cstring>

FutBinaryFileC::FutBinaryFileC(const char* id) {
  // Copies at most 8 characters, so the ninth byte keeps its initial zero.
  if (id != nullptr) std::strncpy(m_expectedID, id, 8);
  m_expectedID[5] = '0';
}

bool FutBinaryFileC::Open(const char*) { return false; }

bool FutBinaryFileC::ReadBytes(void*, uint32_t, uint32_t) { return false; }

bool FutBinaryFileC::ReadElements(void*, uint32_t, uint32_t) { return false; }

bool FutBinaryFileC::Seek(uint32_t) { return false; }
