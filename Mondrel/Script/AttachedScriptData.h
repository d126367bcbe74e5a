#pragma once
// MRScript::AttachedScriptData: a form's attached scripts as the "VMAD"
// sub-record of its record. The scripts the editor's script VM binds to the
// form are written, each with its status and property values, then the
// bytes that followed the scripts when the form was read (fragment data),
// unchanged. Layout, every multi-byte field in the file's byte order:
//   u16 version (5), u16 handle format (2), u16 script count, then per
//   script: counted name (u16 length + bytes), u8 status, u16 property
//   count, per property: counted name, u8 type, u8 status, value by type
//   (object: u16 kind, u16 alias, u32 form ID; string: counted text; int
//   s32; float f32; bool u8; arrays: u32 count then the elements). Object
//   values are read and written by the data-file handle reader-writer.
// Reading checks every count and length against the bytes left: a cut
// record yields fewer entries, never a read past its end. UI thread.

#include <cstdint>
#include <vector>

#include "Mondrel/Script/MondrelVM.h"

class QRNForm;
class QRNFile;

namespace MRScript {

class AttachedScriptData {
 public:
  static constexpr uint16_t kVersion = 5;

  // Bytes of the form's sub-record: 0 when it has neither scripts nor extra data.
  static uint32_t GetScriptDataSize(const MondrelVM& vm, uint32_t formID);
  // Writes exactly size bytes (the value of GetScriptDataSize) into block, in
  // the other byte order when swapped; false when size does not fit. file:
  // the last file of the form (object form IDs are written as loaded).
  static bool SaveScriptData(const MondrelVM& vm, uint32_t formID, uint8_t* block, uint32_t size, bool swapped,
                             QRNFile* file = nullptr);
  // Binds the scripts of a sub-record to the form of that ID (replacing its
  // bindings) and keeps the extra data; object form IDs go through the
  // load-order conversion of file (null: unchanged). A placed reference
  // (reference) drops inherited scripts and inherited property values;
  // other forms drop removed scripts and keep the rest as their own.
  static void LoadScriptData(MondrelVM& vm, uint32_t formID, const uint8_t* data, uint32_t size, bool swapped,
                             QRNFile* file, bool reference = false);

  // Installs the form model's script data policy over the editor's script
  // VM (QRNFormRecord.h); from start-up (MondrelVM::Start).
  static void InstallScriptDataPolicy();
};

}  // namespace MRScript
