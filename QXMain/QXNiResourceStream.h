#pragma once
// QXNiResourceStream: hands an engine resource stream to the scene-graph
// kit (NiResourceStream), which keeps it counted in its textures and reads
// it through a QXResourceNiBinaryStream on a clone of its own.

#include <atomic>
#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiResourceStream.h"
#include "QXResource/QXResourceStream.h"

class QXNiResourceStream : public NiResourceStream {
 public:
  // Holds a reference of stream. The new object carries no reference yet.
  explicit QXNiResourceStream(QXResource::Stream* stream);

  void IncRefCount() override;
  void DecRefCount() override;
  std::string GetName() override;
  // A binary stream on a clone (so that the held stream's position is never
  // shared); null when the stream cannot be cloned.
  NiBinaryStream* OpenBinaryStream(bool ownBuffer) override;

  QXResource::Stream* GetStream() const { return m_stream.Get(); }

 private:
  ~QXNiResourceStream() override = default;

  QXResource::StreamPtr m_stream;
  std::atomic<uint32_t> m_references{0};
};
