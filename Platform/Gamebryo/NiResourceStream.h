#pragma once
// NiResourceStream: an engine resource stream as the kit holds it. The kit
// sits below the resource system, so the engine hands textures its streams
// through this counted interface; the kit reads them through a binary stream
// the engine makes on the resource stream.

#include <cstdint>
#include <string>

class NiBinaryStream;

class NiResourceStream {
 public:
  NiResourceStream() = default;
  virtual ~NiResourceStream() = default;
  NiResourceStream(const NiResourceStream&) = delete;
  NiResourceStream& operator=(const NiResourceStream&) = delete;

  // Interlocked counting; the last release destroys the object.
  virtual void IncRefCount() = 0;
  virtual void DecRefCount() = 0;
  // The stream's own name (relative to its location; may be empty).
  virtual std::string GetName() = 0;
  // A binary stream reading the resource from its start, or null. With
  // ownBuffer the binary stream keeps a buffer and temporary memory of its
  // own; without, the resource stream buffers by itself. The caller deletes
  // it on the thread that made it.
  virtual NiBinaryStream* OpenBinaryStream(bool ownBuffer) = 0;
};
