#pragma once
// QXScript::ScriptDataCopier: copies attached-script data that was kept as
// read from one storage into another field by field, so that every number
// takes the target's byte order and the form IDs of object values can be
// mapped on the way (and, from a data file, taken into the loaded numbering
// by the file's handle reader). It follows the layout as far as it is known:
// once a field is not there whole or cannot be told apart (a property of
// unknown type, a version too old), the copy stops and CopyRest takes the
// bytes left as they are. Both storages are the caller's; the target must
// have room for the source's bytes (the copy never changes a size).

#include <cstdint>

#include "QXCore/QXTHashMap.h"
#include "QXScript/IObjectHandlePolicy.h"

class QXStorage;

namespace QXScript {

class IHandleReaderWriter;

// The handle with its form ID mapped, keeping its alias word; item handles
// keep theirs. True when the handle changed.
bool MapObjectHandle(ObjectHandle handle, const QXTHashMap<uint32_t, uint32_t>& formIDMap, ObjectHandle& mapped);

class ScriptDataCopier {
 public:
  // formIDMap: object values naming a key take its value; null maps nothing.
  // fileHandles: object values (handle format 2 and up) take the form ID
  // its ReadHandle gives for their bytes, before the map; null for none.
  ScriptDataCopier(QXStorage& source, QXStorage& target, const QXTHashMap<uint32_t, uint32_t>* formIDMap,
                   IHandleReaderWriter* fileHandles = nullptr);

  // Whether the copy stopped (the rest is left to CopyRest).
  bool IsStopped() const { return m_stopped; }
  // The layout is not known past here.
  void Stop() { m_stopped = true; }

  // One field each; false (nothing taken) once stopped or when the field is
  // not there whole. out receives the value read when given.
  bool U8(uint8_t* out = nullptr);
  bool U16(uint16_t* out = nullptr);
  bool U32(uint32_t* out = nullptr);
  // A counted text: its length, then its bytes as they are.
  bool Text();
  // An object value of the handle format (2 and up: kind word, alias word,
  // form ID; older: a raw u64), its form ID mapped.
  bool Handle(uint32_t handleFormat);
  // The attached-script data up to its extra data: version, handle format,
  // scripts with their properties. False when it could not be walked whole;
  // version and handleFormat receive what was read.
  bool Scripts(uint16_t& version, uint32_t& handleFormat);
  // Copies the source's bytes left unchanged; their number.
  uint32_t CopyRest();
  uint32_t GetBytesLeft() const;

 private:
  bool Bytes(uint32_t count);
  bool Value(uint32_t type, uint32_t handleFormat);

  QXStorage& m_source;
  QXStorage& m_target;
  const QXTHashMap<uint32_t, uint32_t>* m_formIDMap;
  IHandleReaderWriter* m_fileHandles;
  bool m_stopped = false;
};

}  // namespace QXScript
