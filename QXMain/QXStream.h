#pragma once
// QXStream: the engine's model stream, the kit's NiStream with the studio's
// block types, loading and saving by file name with the engine's warning,
// and an optional reference mode: with a reference table (interned name ->
// object outside the file), named objects are written as QXReference blocks
// and the children below them listed in one QXNodeReferences block; loading
// such a file resolves the references through the table again.
// One thread at a time uses a stream.

#include "Platform/Gamebryo/NiObjectNET.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/QXCRC32.h"
#include "QXCore/QXTScatterTable.h"

class QXNodeReferences;

// Reference-table keys are interned names, compared by address and hashed by their text.
struct QXStreamReferenceHash {
  static uint32_t Hash(const char* const& key);
  static bool IsEqual(const char* const& a, const char* const& b) { return a == b; }
};

class QXStream : public NiStream {
 public:
  using ReferenceTable = QXTScatterTable<const char*, NiObjectNET*, QXStreamReferenceHash>;

  // The program's one registration of block types: adds the studio's entries
  // to the kit's library lists, starts the kit's main and animation libraries
  // and registers the engine's and the studio's block types with the kit's
  // stream. Called by start-up before the first model loads, and by tests and
  // tools the same way; calling it again changes nothing. Any thread, before
  // streams load on other threads.
  static void RegisterBlockTypes();

  QXStream();
  ~QXStream() override;

  // Loads the file through the kit's file function; a failed load is
  // reported as a MASTERFILE warning naming the file; false when it cannot be opened.
  bool LoadFromFile(const char* path) override;
  // Saves to path; false when the file cannot be created.
  bool SaveToFile(const char* path) override;

  // Drops the loaded objects, top-level objects and link ids.
  void ClearObjects();

  // Gives the stream a reference table (owned from now on; null ends reference mode).
  void SetReferenceTable(ReferenceTable* table);
  // The object stored under name in the reference table; null without a table, for null or absent names.
  NiObjectNET* FindReference(const char* name) const;

  bool RegisterSaveObject(NiObject* object) override;

 protected:
  bool SaveStream() override;
  void ResolveReferences() override;
  bool ShouldLinkObject(NiObject* object) override;
  bool IsObjectOwnedOutside(uint32_t index) const override;

 private:
  ReferenceTable* m_pReferenceTable = nullptr;
  NiPointer<QXNodeReferences> m_spNodeReferences;
  std::vector<uint8_t> m_replaced;
};
