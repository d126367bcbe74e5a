#pragma once
// MRScript::Store: the editor's store of compiled scripts. A script's file is
// "Scripts/" + name + ".oex", found through the resource system (a loose file
// under "Data/" or one inside a registered .qxa archive) and held as an entry
// of the compiled-script database (StoreDBTraits) while it is open. Reads and
// seeks go to the entry's stream. Read-only: writes are refused. One loader
// uses a store at a time; the database functions may be called from any thread.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceStream.h"
#include "QXScript/IStore.h"
#include "QXSystem/QXFixedString.h"

namespace QXResource {
struct Entry;
}

namespace MRScript {

class Store : public QXScript::IStore {
 public:
  class StoreDBTraits;

  // Not open, good, empty name, no entry.
  Store() = default;
  // Closes and gives back a still-held entry.
  ~Store() override;

  // Closes a script still open, then looks "Scripts/<name>.oex" up and
  // opens its stream; false (not open, not good) when it is missing or the
  // name has a folder part. A successful open makes the store good.
  bool Open(const QXFixedString& name) override;
  // Closes the stream and gives the entry back; the good flag stays.
  void Close() override;
  // The file name the open stream reports ("" when none is open).
  const char* GetName() const override { return m_name.IsNull() ? "" : m_name.c_str(); }

  bool IsOpen() const { return m_open; }
  // No error since the last open (true before the first one).
  bool IsGood() const { return m_good; }
  // True when not open, not good, or the position is the stream's size.
  bool IsAtEnd() const;

  // The stream's size; 0 when not open or not good.
  uint32_t GetSize() const override;
  // 0xFFFFFFFF (-1) when not open, not good or the stream cannot tell.
  uint32_t GetPosition() const override;
  // origin 0 begin, 2 end, anything else current; 1 when not open, not
  // good, at the end or refused by the stream, else 0.
  uint32_t Seek(int32_t offset, uint32_t origin) override;
  // Zero-fills count bytes first. 1 when nothing is open, at the end, or
  // fewer bytes remain: those that remain are read and the store is no
  // longer good.
  uint32_t Read(uint32_t count, void* destination) override;
  // Always 2: the store is read-only.
  uint32_t Write(uint32_t count, const void* source) override;

  // The compiled-script database: made and registered for ".oex" with the
  // resource system's root location (nothing when it exists), and torn down
  // (nothing when absent). The script host calls them around its machine.
  // The key of compiled scripts, ".oex" (extension only), made once; the
  // database registers under its ext word.
  static const QXResource::ID& GetFileKind();
  static void CreateDatabase();
  static void DestroyDatabase();
  static bool IsDatabaseCreated();
  // 1 for an empty path or without a database; otherwise 0 with the loaded
  // entry of path in holder (one reference; an entry held before is given
  // back), nonzero when no location has the file (holder then keeps what
  // it had). load: the entry may be made and loaded (always so here).
  static int32_t AcquireEntry(const char* path, QXResource::Entry*& holder, bool load);
  // Gives back a reference taken by AcquireEntry and clears holder.
  static void ReleaseEntry(QXResource::Entry*& holder);
  // After the compiler rewrote "Data/Scripts/<name>.oex": the next open of
  // the script reads the new file (a store still open keeps the old one).
  // Nonzero (nothing changes) when that file is missing, the name has a
  // folder part, or without a database.
  static int32_t ReloadScript(const char* name);
  // Clears names, then (with a database) adds the name, without folder and
  // extension, of every compiled script the resource system has: loose
  // under "Data/Scripts/" and in archives whose files carry their names.
  // A name in lower case only (as archives keep them) is listed in the
  // letter case of the script its file declares. A file that no longer
  // opens is left out.
  static void ListScripts(QXTArray<QXFixedString>& names);

  // The resource path of a script's compiled file ("" for a name that does not fit).
  static void MakeScriptPath(const char* name, char* buffer, uint32_t bufferSize);

 private:
  QXResource::StreamPtr m_stream;  // the open stream (a clone of the entry's), empty when closed
  QXFixedString m_name;
  QXResource::Entry* m_entry = nullptr;  // one reference while open
  bool m_open = false;
  bool m_good = true;
};

}  // namespace MRScript
