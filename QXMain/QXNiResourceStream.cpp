/*
 * Adapts one engine stream to the kit's counted stream interface. Name lookups and binary reads
 * that need an open stream work on a clone, so the held stream is never opened here.
 */
#include "QXMain/QXNiResourceStream.h"

#include "QXMain/QXResourceNiBinaryStream.h"
#include "QXSystem/QXFixedString.h"

QXNiResourceStream::QXNiResourceStream(QXResource::Stream* stream) : m_stream(stream) {}

void QXNiResourceStream::IncRefCount() { m_references.fetch_add(1); }

void QXNiResourceStream::DecRefCount() {
  // fetch_sub answers the count before the subtraction, so 1 means the last reference has just
  // gone.
  if (m_references.fetch_sub(1) == 1) delete this;
}

std::string QXNiResourceStream::GetName() {
  if (!m_stream) return std::string();
  QXFixedString name;
  m_stream->DoGetName(name);
  if (name.c_str() == nullptr || name.c_str()[0] == '\0') {
    // Some streams (archived files with embedded paths) know their name only once open.
    QXResource::StreamPtr clone;
    m_stream->DoClone(clone);
    // A clone that fails to open leaves the name empty, and the caller gets an empty string.
    if (clone && clone->Open() == QXResource::kResultSuccess) {
      clone->DoGetName(name);
      clone->Close();
    }
  }
  return name.c_str() != nullptr ? std::string(name.c_str()) : std::string();
}

NiBinaryStream* QXNiResourceStream::OpenBinaryStream(bool ownBuffer) {
  if (!m_stream) return nullptr;
  QXResource::StreamPtr clone;
  m_stream->DoClone(clone);
  if (!clone) return nullptr;
  auto* binary = new QXResourceNiBinaryStream(clone, ownBuffer, ownBuffer);
  if (!binary->IsValid()) {
    delete binary;
    return nullptr;
  }
  return binary;
}
