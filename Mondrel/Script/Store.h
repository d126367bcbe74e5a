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

  // Closes the open file first; false (nothing open) when the file is missing.
  bool Open(const QXFixedString& className) override;
  void Close() override;
  // "Scripts/<class>.oex" of the open file, "" when none is open.
  const char* GetName() const override { return m_name.c_str(); }

  uint32_t GetSize() const override { return uint32_t(m_bytes.size()); }
  uint32_t GetPosition() const override { return m_position; }
  // As a memory storage: begin and current land inside the file, end counts
  // back from its size; a refusal (1) leaves the position alone.
  uint32_t Seek(int32_t offset, uint32_t origin) override;
  // 1 (nothing copied) when count passes the end or nothing is open.
  uint32_t Read(uint32_t count, void* destination) override;
  uint32_t Write(uint32_t count, const void* source) override;

  // The path a class's compiled file is looked up under.
  static std::string GetClassPath(const char* className);

 private:
  std::vector<uint8_t> m_bytes;
  uint32_t m_position = 0;
  std::string m_name;
};

}  // namespace MRScript
