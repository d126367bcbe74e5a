#pragma once
// MRScript::Store: the editor's store of compiled scripts. A class's file is
// "Scripts/" + class name + ".oex", found through the resource system (a
// loose file or one inside a registered .qxa archive) and read whole when
// it is opened; reads and seeks then work on those bytes. Read-only: writes
// are refused. One loader uses a store at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "QXScript/IStore.h"

namespace MRScript {

class Store : public QXScript::IStore {
 public:
  Store() = default;
  ~Store() override = default;

  // Closes the open file first; false (not open, not good) when the file is
  // missing. A successful open makes the store good again.
  bool Open(const QXFixedString& className) override;
  // The good flag stays as it is.
  void Close() override;
  // "Scripts/<class>.oex" of the open file, "" when none is open.
  const char* GetName() const override { return m_name.c_str(); }

  bool IsOpen() const { return m_open; }
  // No error since the last open (true before the first one).
  bool IsGood() const { return m_good; }
  // True when not open, not good or at the end of the file.
  bool IsAtEnd() const;

  // 0 when not open or not good.
  uint32_t GetSize() const override;
  // 0xFFFFFFFF (-1) when not open or not good.
  uint32_t GetPosition() const override;
  // As a memory storage: begin and current land inside the file, end counts
  // back from its size; a refusal (1) leaves the position alone.
  uint32_t Seek(int32_t offset, uint32_t origin) override;
  // Zero-fills count bytes first. 1 when nothing is open, at the end, or
  // fewer bytes remain: those that remain are read and the store is no
  // longer good.
  uint32_t Read(uint32_t count, void* destination) override;
  // Always 2: the store is read-only.
  uint32_t Write(uint32_t count, const void* source) override;

  // The path a class's compiled file is looked up under.
  static std::string GetClassPath(const char* className);

 private:
  std::vector<uint8_t> m_bytes;
  uint32_t m_position = 0;
  std::string m_name;
  bool m_open = false;
  bool m_good = true;
};

}  // namespace MRScript
