#pragma once
// NiStream: the kit's object stream, the reader and writer of .nif model
// files (layout in NiStreamFormat.md). It keeps the process-wide map from
// block-type name to create function, the objects of one load or save, the
// top-level objects, the link ids of the load and the last error.
//
// Loading reads the whole input into memory first, then parses it from the
// buffer: every count, size, index and link is checked against what the file
// holds, so bad input fails with the stream's error and never reads past the
// buffer. Objects read their own blocks through the Read/Write helpers below,
// which are bounded by the block's recorded size.
//
// A stream is used by one thread at a time; different streams may load on
// different threads at once (the registry is guarded by a lock).

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Gamebryo/NiBound.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiObject.h"

class NiBinaryStream;

class NiStream {
 public:
  // Makes a new, empty object of a block type.
  using CreateFunction = NiObject* (*)();
  // Runs after a successful load, over the stream's top-level objects.
  using PostProcessFunction = void (*)(NiStream& stream);

  // File header values (see NiStreamFormat.md).
  static constexpr uint32_t kVersion = 0x14020007;        // 20.2.0.7
  static constexpr uint32_t kOldestVersion = 0x04020100;  // 4.2.1.0
  static constexpr uint32_t kUserVersion = 12;
  static constexpr uint32_t kEngineVersion = 83;
  static constexpr uint32_t kOldestEngineVersion = 72;
  static constexpr int32_t kNullLinkID = -1;
  // Owning links may nest at most this deep (a deeper chain is rejected as corrupt).
  static constexpr uint32_t kMaxLinkDepth = 1024;

  // Error numbers of GetLastError.
  enum Error : uint32_t {
    STREAM_OKAY = 0,
    FILE_NOT_OPENED = 1,
    NOT_NIF_FILE = 2,
    OLDER_VERSION = 3,
    LATER_VERSION = 4,
    NO_CREATE_FUNCTION = 5,
    ENDIAN_MISMATCH = 6,
    CORRUPT_FILE = 7,
    LOAD_ABORTED = 8,
  };

  // Registry of block types (any thread). Registering a name again replaces its function.
  static void RegisterLoader(const char* blockType, CreateFunction function);
  static void UnregisterLoader(const char* blockType);
  // The create function of a block type, or null.
  static CreateFunction GetLoader(const char* blockType);
  // A new object of the block type (caller takes the reference), or null when none is registered.
  static NiObject* CreateObjectByType(const char* blockType);
  // Post-load functions, run in registration order after every successful load.
  static void RegisterPostProcessFunction(PostProcessFunction function);
  static void UnregisterPostProcessFunction(PostProcessFunction function);
  // Guards the clearing of object lists that other threads may look at.
  static std::recursive_mutex& GetGlobalStreamLock();

  NiStream();
  NiStream(const NiStream&) = delete;
  NiStream& operator=(const NiStream&) = delete;
  virtual ~NiStream();

  // Loads from a binary stream (read to its end), a memory buffer or a file.
  // True on success; on failure GetLastError/GetLastErrorMessage say why and
  // the objects read so far stay in the stream.
  virtual bool Load(NiBinaryStream* istr);
  virtual bool LoadFromBuffer(const char* buffer, uint32_t bufferSize);
  virtual bool LoadFromFile(const char* fileName);
  // Saves the top-level objects and everything they link to.
  virtual bool Save(NiBinaryStream* ostr);
  // The file in a new block from NiMalloc (free with NiFree).
  virtual bool SaveToBuffer(char*& buffer, uint32_t& bufferSize);
  virtual bool SaveToFile(const char* fileName);

  // Registers object for saving under the next link id; false when it is
  // already registered (the caller then skips its children) or null.
  virtual bool RegisterSaveObject(NiObject* object);

  // Top-level objects: saved roots, or the roots of the last load.
  void InsertObject(NiObject* object);
  void RemoveObject(NiObject* object);
  void RemoveAllObjects();
  uint32_t GetObjectCount() const { return static_cast<uint32_t>(m_topObjects.size()); }
  NiObject* GetObjectAt(uint32_t index) const;
  // Every object of the last load, in file order.
  uint32_t GetLoadedObjectCount() const { return static_cast<uint32_t>(m_objects.size()); }
  NiObject* GetLoadedObjectAt(uint32_t index) const;

  uint32_t GetLastError() const { return m_uiLastError; }
  const char* GetLastErrorMessage() const { return m_lastErrorMessage.c_str(); }
  // Header values of the file being loaded (the current ones while saving).
  uint32_t GetFileVersion() const { return m_uiNifFileVersion; }
  uint32_t GetUserVersion() const { return m_uiNifUserVersion; }
  uint32_t GetEngineVersion() const { return m_uiEngineVersion; }
  // A set abort flag stops the load before the next object.
  void SetAbort(bool abort) { m_bAbort = abort; }
  bool GetAbort() const { return m_bAbort; }
  // The file name of the current load or save (may be empty).
  const char* GetFileName() const { return m_fileName.c_str(); }

  // Block access for LoadBinary. Reads are little endian, field by field, and
  // bounded by the current block: a read past its end fails, fills the value
  // with zeros and marks the block corrupt.
  bool ReadBytes(void* destination, uint32_t bytes);
  bool Read(uint8_t& value);
  bool Read(int8_t& value);
  bool Read(uint16_t& value);
  bool Read(int16_t& value);
  bool Read(uint32_t& value);
  bool Read(int32_t& value);
  bool Read(float& value);
  // One byte, nonzero is true.
  bool Read(bool& value);
  bool Read(NiPoint3& value);
  bool Read(NiPoint2& value);
  bool Read(NiMatrix3& value);
  bool Read(NiColorA& value);
  bool Read(NiBound& value);
  // A u32 length and that many bytes (no terminator).
  bool Read(std::string& value);
  // A string-table index (0xFFFFFFFF: the null name).
  bool LoadFixedString(NiFixedString& value);
  // Whether every read of the current block stayed inside it.
  bool HasReadFailed() const { return m_bReadFailed; }
  // Bytes left in the current block (check counts against it before sizing arrays).
  uint32_t GetRemainingBlockBytes() const {
    return m_position < m_limit ? static_cast<uint32_t>(m_limit - m_position) : 0;
  }
  // Marks the current block corrupt (a count that cannot fit, an index out of range).
  void MarkReadFailed() { m_bReadFailed = true; }
  // Refuses the block being read: the load fails with "<file>: <block type>: <reason>".
  void RefuseBlock(const char* reason);

  // Link ids: LoadBinary reads them, LinkObject resolves them in the same order.
  // An owning link keeps its target alive; owning links must not form a cycle.
  bool ReadLinkID();
  // A link that does not own its target (targets, back pointers); may form cycles.
  bool ReadWeakLinkID();
  // A u32 count, then that many owning link ids; returns the count (0 on failure).
  uint32_t ReadMultipleLinkIDs();
  // Resolves the next link id of the linking object: null for -1.
  NiObject* GetObjectFromLinkID();
  // The next link id as an object of class T; an object of another class is
  // a corrupt link (error, null).
  template <class T>
  T* GetObjectFromLinkIDAs() {
    NiObject* object = GetObjectFromLinkID();
    if (!object) return nullptr;
    T* cast = NiDynamicCast<T>(object);
    if (!cast) SetCorrupt("Link of the wrong type.");
    return cast;
  }
  // The next count stored by ReadMultipleLinkIDs.
  uint32_t GetNumberOfLinkIDs();

  // Byte-order flags of the block data, one for reading and one for
  // writing: true when the file's byte order is this machine's. Files are
  // little-endian, so both stay true on this build's machines; tests set
  // them to reach the kit's other-order paths.
  bool GetReadByteOrderMatches() const { return m_bReadOrderMatches; }
  void SetReadByteOrderMatches(bool matches) { m_bReadOrderMatches = matches; }
  bool GetWriteByteOrderMatches() const { return m_bWriteOrderMatches; }
  void SetWriteByteOrderMatches(bool matches) { m_bWriteOrderMatches = matches; }
  // Whether blocks are being written now (else read).
  bool IsSavingBlocks() const { return m_pWriteTarget != nullptr; }
  // Whether the block being read or written is in the other byte order from this machine's.
  bool IsForeignByteOrder() const { return IsSavingBlocks() ? !m_bWriteOrderMatches : !m_bReadOrderMatches; }
  // Raw block data: count elements of elementSize bytes (1, 2, 4 or 8), in
  // machine order, each element's bytes reversed when the read (write)
  // order differs. A read past the block fails as ReadBytes does.
  bool ReadRaw(void* destination, uint32_t count, uint32_t elementSize);
  void WriteRaw(const void* source, uint32_t count, uint32_t elementSize);

  // Block access for SaveBinary.
  void WriteBytes(const void* source, uint32_t bytes);
  void Write(uint8_t value);
  void Write(int8_t value);
  void Write(uint16_t value);
  void Write(int16_t value);
  void Write(uint32_t value);
  void Write(int32_t value);
  void Write(float value);
  void Write(bool value);
  void Write(const NiPoint3& value);
  void Write(const NiPoint2& value);
  void Write(const NiMatrix3& value);
  void Write(const NiColorA& value);
  void Write(const NiBound& value);
  void Write(const std::string& value);
  // Names are written as string-table indices; RegisterStreamables registers them.
  void RegisterFixedString(const NiFixedString& value);
  void SaveFixedString(const NiFixedString& value);
  // Refuses the save: an object that cannot write a readable block fails it
  // with "<file>: <reason>" and nothing is written.
  void RefuseSave(const std::string& reason);
  // The link id of a registered object, -1 for null or unregistered.
  void SaveLinkID(const NiObject* object);
  int32_t GetLinkIDFromObject(const NiObject* object) const;

 protected:
  // Load body: parses m_pInput (m_uiInputSize bytes). Save body: fills m_output.
  virtual bool LoadStream();
  virtual bool SaveStream();

  // Hooks of the load body: ResolveReferences runs after every block is read
  // and checked, before linking (a subclass may replace entries of
  // m_objects); ShouldLinkObject says whether an object gets its link and
  // post-link steps.
  virtual void ResolveReferences() {}
  virtual bool ShouldLinkObject(NiObject*) { return true; }
  // Whether entry index of m_objects (after ResolveReferences) is an object
  // that lives outside the file, owned elsewhere: weak links to it stay.
  virtual bool IsObjectOwnedOutside(uint32_t) const { return false; }

  // Load steps.
  bool LoadHeader();
  bool LoadTables();
  bool LoadObjects();
  bool LoadTopLevelObjects();
  bool CheckOwningLinks();
  // The owning links sorted by owner, and for each object where its links start (count + 1 entries).
  void SortOwningLinks(std::vector<std::pair<uint32_t, uint32_t>>& edges, std::vector<uint32_t>& firstEdge) const;
  bool ResolveAndLink();
  // Sets every weak link id to null whose target is outside the owned graph
  // (the top-level objects, objects owned outside and what they own).
  void DropUnownedWeakLinks();
  bool LinkObjects();
  // Save steps.
  void RegisterObjects();
  void SaveObjectBlocks(std::vector<uint8_t>& blocks, std::vector<uint32_t>& sizes,
                        std::vector<uint16_t>& typeIndices, std::vector<std::string>& typeNames);
  void SaveHeader(uint32_t objectCount);

  void SetLastError(uint32_t error, const std::string& message);
  void SetCorrupt(const std::string& message);
  bool RecordLinkID(int32_t linkID, bool owning);
  void ResetLoadState();
  // Empties the object list, top-level objects and link ids (under the global lock).
  void ClearAllObjects();
  // The link id of the object whose block is being read, or which is being linked.
  uint32_t GetCurrentObjectIndex() const { return m_uiLoadingObject; }

  // The objects of the load or save, by link id.
  std::vector<NiObjectPtr> m_objects;
  std::vector<NiObjectPtr> m_topObjects;
  // Saving: registered object -> link id.
  std::unordered_map<const NiObject*, int32_t> m_registerMap;

  // Load input.
  const uint8_t* m_pInput = nullptr;
  uint32_t m_uiInputSize = 0;
  std::vector<uint8_t> m_inputStorage;
  size_t m_position = 0;
  size_t m_limit = 0;
  bool m_bReadFailed = false;

  // Load tables.
  std::vector<std::string> m_blockTypes;
  std::vector<uint16_t> m_objectTypes;
  std::vector<uint32_t> m_objectSizes;
  std::vector<NiFixedString> m_strings;
  std::vector<uint32_t> m_groupSizes;

  // Link ids read during the load, and for each object where its ids start.
  std::vector<int32_t> m_linkIDs;
  std::vector<uint32_t> m_linkIDCounts;
  std::vector<size_t> m_objectLinkStart;
  std::vector<size_t> m_objectCountStart;
  std::vector<std::pair<uint32_t, uint32_t>> m_owningLinks;
  std::vector<size_t> m_weakLinks;      // positions in m_linkIDs of weak link ids
  std::vector<uint32_t> m_topLinkIDs;   // link ids of the top-level objects
  size_t m_linkIndex = 0;
  size_t m_linkEnd = 0;
  size_t m_countIndex = 0;
  size_t m_countEnd = 0;
  uint32_t m_uiLoadingObject = 0;
  bool m_bLinkFailed = false;

  // Save output and string table.
  std::vector<uint8_t> m_output;
  std::vector<uint8_t>* m_pWriteTarget = nullptr;
  std::vector<NiFixedString> m_saveStrings;
  std::unordered_map<const char*, uint32_t> m_saveStringIndex;

  uint32_t m_uiNifFileVersion = kVersion;
  uint32_t m_uiNifUserVersion = kUserVersion;
  uint32_t m_uiEngineVersion = kEngineVersion;
  char m_acAuthor[64] = {};
  char m_acProcessScript[64] = {};
  char m_acExportScript[64] = {};
  std::string m_fileName;
  bool m_bAbort = false;
  bool m_bReadOrderMatches = true;
  bool m_bWriteOrderMatches = true;
  uint32_t m_uiLastError = STREAM_OKAY;
  std::string m_lastErrorMessage;
};
