#pragma once
// MRScript::DataFileHandleReaderWriter: the editor's handle reader-writer for
// the attached-script data that forms keep in master and plugin files. A
// handle takes 8 bytes, each field in the storage's byte order (swapped when
// its byte-swap flag is set):
//   u16 kind word (0 form or alias handle, 1 item handle), u16 alias ID,
//   item unique ID or 0xFFFF, u32 form ID
// Form IDs are written as loaded and converted from the data file's own
// numbering into the loaded one on read. Lives for one save or load of one
// form's script data. UI thread.

#include <cstdint>

#include "QXScript/IHandleReaderWriter.h"

class QRNFile;

namespace MRScript {

class DataFileHandleReaderWriter : public QXScript::IHandleReaderWriter {
 public:
  static constexpr uint32_t kHandleFormat = 2;

  // file: the data file being read; for a save the last file of the form (not used by a write).
  explicit DataFileHandleReaderWriter(QRNFile* file) : m_file(file) {}

  uint32_t GetHandleFormat() const override { return kHandleFormat; }
  // Kind word = bits 48-63. A kind word that is neither 0 nor odd names no
  // handle: alias word and form ID are written as 0. False at the first
  // field that does not fit (the fields before it stay written).
  bool WriteHandle(QXStorage& storage, QXScript::ObjectHandle handle) override;
  // Reads the three fields; only bit 0 of the kind word is kept (the item
  // flag), and the form ID goes through the file's load order (IDs below
  // 2048 are kept). A handle cut short reads as the empty handle and false.
  bool ReadHandle(QXStorage& storage, QXScript::ObjectHandle& handle) override;
  // False when the file's load order moves some form ID it stores: one of
  // its masters, or the file itself, loads at another index than it names.
  bool KeepsStoredIDs() const override;

  QRNFile* GetFile() const { return m_file; }

 private:
  QRNFile* m_file;
};

}  // namespace MRScript
