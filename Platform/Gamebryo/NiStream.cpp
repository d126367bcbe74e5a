/*
 * Loads and saves graphs of objects in the NIF format. A load puts the whole input in memory, then
 * LoadStream reads header, tables and object blocks, checks the links and connects the objects.
 * While blocks are read, links are kept as numbers in m_linkIDs; LinkObject later takes them back
 * in the same order through cursors. A save numbers the reachable objects, writes their blocks to
 * a side buffer and then puts header and tables in front. Loaders and post-process functions sit
 * in a process-wide registry under its own lock, and errors gather in one last-error field.
 */
#include "Platform/Gamebryo/NiStream.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiBinaryStream.h"
#include "Platform/Gamebryo/NiFile.h"

namespace {

constexpr char kHeaderText[] = "Gamebryo File Format, Version 20.2.0.7\n";
// The first line break has to lie within this many bytes, or the input is not taken for a NIF
// file.
constexpr size_t kMaxHeaderLine = 128;
// Stands for "no string" in a block: SaveFixedString writes it for a string that does not exist,
// and LoadFixedString turns it back into a default one.
constexpr uint32_t kNullStringIndex = 0xFFFFFFFFu;
// Files are read through buffers of this size.
constexpr uint32_t kFileBufferSize = 10240;

// m_lock guards both containers. It is not recursive, so no registered function may be called
// while it is held.
struct Registry {
  std::mutex m_lock;
  std::unordered_map<std::string, NiStream::CreateFunction> m_loaders;
  std::vector<NiStream::PostProcessFunction> m_postProcess;
};

Registry& GetRegistry() {
  // Made on first use, so a registration that runs during static initialisation of another source
  // file finds it ready whatever the order.
  static Registry* registry = new Registry;  // used by static registrations; lives to the end
  return *registry;
}

}  // namespace

// ---------------------------------------------------------------------------
// Registry

void NiStream::RegisterLoader(const char* blockType, CreateFunction function) {
  if (!blockType || !function) return;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.m_lock);
  // A second registration for the same type replaces the first.
  registry.m_loaders[blockType] = function;
}

void NiStream::UnregisterLoader(const char* blockType) {
  if (!blockType) return;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.m_lock);
  registry.m_loaders.erase(blockType);
}

NiStream::CreateFunction NiStream::GetLoader(const char* blockType) {
  if (!blockType) return nullptr;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.m_lock);
  auto found = registry.m_loaders.find(blockType);
  // The function pointer is returned by value and CreateObjectByType calls it after the lock is
  // released, so a create function can use the registry itself.
  return found == registry.m_loaders.end() ? nullptr : found->second;
}

NiObject* NiStream::CreateObjectByType(const char* blockType) {
  CreateFunction function = GetLoader(blockType);
  return function ? function() : nullptr;
}

void NiStream::RegisterPostProcessFunction(PostProcessFunction function) {
  if (!function) return;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.m_lock);
  // A function registered twice is kept once, so it runs once per load.
  if (std::find(registry.m_postProcess.begin(), registry.m_postProcess.end(), function) ==
      registry.m_postProcess.end()) {
    registry.m_postProcess.push_back(function);
  }
}

void NiStream::UnregisterPostProcessFunction(PostProcessFunction function) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.m_lock);
  auto& list = registry.m_postProcess;
  // A function that was not registered leaves the list unchanged.
  list.erase(std::remove(list.begin(), list.end(), function), list.end());
}

std::recursive_mutex& NiStream::GetGlobalStreamLock() {
  // Recursive, so a thread that already holds it can still call ClearAllObjects, which takes it
  // again.
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

// ---------------------------------------------------------------------------
// Life and top-level objects

NiStream::NiStream() = default;

NiStream::~NiStream() { ClearAllObjects(); }

void NiStream::InsertObject(NiObject* object) {
  // Null is ignored; the same object inserted twice is listed twice, and RemoveObject then takes
  // out one entry per call.
  if (object) m_topObjects.emplace_back(object);
}

void NiStream::RemoveObject(NiObject* object) {
  for (auto it = m_topObjects.begin(); it != m_topObjects.end(); ++it) {
    if (*it == object) {
      m_topObjects.erase(it);
      return;
    }
  }
}

void NiStream::RemoveAllObjects() { m_topObjects.clear(); }

NiObject* NiStream::GetObjectAt(uint32_t index) const {
  return index < m_topObjects.size() ? static_cast<NiObject*>(m_topObjects[index]) : nullptr;
}

NiObject* NiStream::GetLoadedObjectAt(uint32_t index) const {
  // After a load the index is the block's number in the file, which is also its link id; after a
  // save it is the order of registration.
  return index < m_objects.size() ? static_cast<NiObject*>(m_objects[index]) : nullptr;
}

void NiStream::ClearAllObjects() {
  std::lock_guard<std::recursive_mutex> guard(GetGlobalStreamLock());
  // Drops the stream's references; an object held nowhere else goes with them.
  m_objects.clear();
  m_topObjects.clear();
  m_linkIDs.clear();
  m_linkIDCounts.clear();
}

// STREAM_OKAY is let through at any time and clears the error, while a second real error is
// dropped. A bad string index therefore stays the reported reason even if later reads of the block
// fail as well.
void NiStream::SetLastError(uint32_t error, const std::string& message) {
  // The first error of a load is the one reported.
  if (m_uiLastError != STREAM_OKAY && error != STREAM_OKAY) return;
  m_uiLastError = error;
  m_lastErrorMessage = message;
}

void NiStream::SetCorrupt(const std::string& message) { SetLastError(CORRUPT_FILE, message); }

// ---------------------------------------------------------------------------
// Load entry points

bool NiStream::Load(NiBinaryStream* istr) {
  m_uiLastError = STREAM_OKAY;
  m_lastErrorMessage.clear();
  if (!istr || !istr->IsValid()) {
    SetLastError(FILE_NOT_OPENED, "Cannot read the stream.");
    return false;
  }
  // The whole stream is gathered first, since the parser works on one contiguous block with known
  // size.
  m_inputStorage.clear();
  uint8_t chunk[65536];
  for (;;) {
    uint32_t done = istr->Read(chunk, sizeof(chunk));
    // A short read is not the end; only a read of zero bytes ends the loop.
    if (done == 0) break;
    // Positions and sizes of the input are kept in 32 bits, so the total has to fit before the
    // cast below.
    if (m_inputStorage.size() + done > 0xFFFFFFFFu) {
      SetCorrupt("File is too large.");
      return false;
    }
    m_inputStorage.insert(m_inputStorage.end(), chunk, chunk + done);
  }
  // Taken after the last insert, because growing the vector can move its bytes.
  m_pInput = m_inputStorage.data();
  m_uiInputSize = static_cast<uint32_t>(m_inputStorage.size());
  bool result = LoadStream();
  // The input goes away after this, so the pointer is cleared; a later read then fails in
  // ReadBytes and does not touch freed memory.
  m_pInput = nullptr;
  m_uiInputSize = 0;
  // Swapping with an empty vector gives the memory back, which clear() would not promise.
  std::vector<uint8_t>().swap(m_inputStorage);
  return result;
}

bool NiStream::LoadFromBuffer(const char* buffer, uint32_t bufferSize) {
  m_uiLastError = STREAM_OKAY;
  m_lastErrorMessage.clear();
  if (!buffer && bufferSize != 0) {
    SetLastError(FILE_NOT_OPENED, "Null buffer.");
    return false;
  }
  // The buffer is parsed in place without a copy, so it must stay unchanged until the call
  // returns. A null buffer of size 0 gets this far and is refused by LoadHeader as not a NIF file.
  m_pInput = reinterpret_cast<const uint8_t*>(buffer);
  m_uiInputSize = bufferSize;
  bool result = LoadStream();
  m_pInput = nullptr;
  m_uiInputSize = 0;
  return result;
}

bool NiStream::LoadFromFile(const char* fileName) {
  m_uiLastError = STREAM_OKAY;
  m_lastErrorMessage.clear();
  NiFile* file = NiFile::GetFile(fileName, NiFile::READ_ONLY, kFileBufferSize);
  if (!file) {
    SetLastError(FILE_NOT_OPENED, "Cannot open file.");
    return false;
  }
  // Kept for error messages, and set once the file has opened.
  m_fileName = fileName;
  bool result = Load(file);
  // Load has copied the file's bytes by now, so the file can go whatever the result was.
  delete file;
  return result;
}

// ---------------------------------------------------------------------------
// Load body

void NiStream::ResetLoadState() {
  // Also drops top-level objects that were inserted by hand: a load replaces the contents and does
  // not add to them.
  ClearAllObjects();
  m_blockTypes.clear();
  m_objectTypes.clear();
  m_objectSizes.clear();
  m_strings.clear();
  m_groupSizes.clear();
  m_objectLinkStart.clear();
  m_objectCountStart.clear();
  m_owningLinks.clear();
  m_weakLinks.clear();
  m_topLinkIDs.clear();
  // Empty cursor ranges make GetObjectFromLinkID and GetNumberOfLinkIDs report misuse until
  // LinkObjects opens a range.
  m_linkIndex = m_linkEnd = m_countIndex = m_countEnd = 0;
  m_position = 0;
  // Needs the input size, so the entry points set the input before they call LoadStream.
  m_limit = m_uiInputSize;
  m_bReadFailed = false;
  m_bLinkFailed = false;
  m_uiEngineVersion = 0;
  m_acAuthor[0] = m_acProcessScript[0] = m_acExportScript[0] = '\0';
}

bool NiStream::LoadStream() {
  ResetLoadState();
  // The order is fixed: the header gives the object count, the tables give type and size per
  // object, the blocks give the links, and linking starts once those links are known to be free of
  // cycles. The first failing step ends the load.
  if (!LoadHeader() || !LoadTables() || !LoadObjects() || !LoadTopLevelObjects() || !CheckOwningLinks() ||
      !ResolveAndLink()) {
    return false;
  }
  std::vector<PostProcessFunction> functions;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.m_lock);
    // Copied under the lock and run after it is released, so a post-process function may register
    // or unregister without a deadlock.
    functions = registry.m_postProcess;
  }
  for (PostProcessFunction function : functions) function(*this);
  m_linkIDs.clear();
  m_linkIDCounts.clear();
  // A post-process function can still fail the load by setting an error.
  return m_uiLastError == STREAM_OKAY;
}

bool NiStream::LoadHeader() {
  // The search stays within the input when that is shorter than the line limit.
  size_t lineLimit = std::min<size_t>(kMaxHeaderLine, m_uiInputSize);
  const uint8_t* newline =
      m_pInput ? static_cast<const uint8_t*>(std::memchr(m_pInput, '\n', lineLimit)) : nullptr;
  std::string line;
  if (newline) line.assign(reinterpret_cast<const char*>(m_pInput), static_cast<size_t>(newline - m_pInput));
  // The line has to contain "File Format"; its version text is not parsed, because the number that
  // follows decides.
  if (!newline || line.find("File Format") == std::string::npos) {
    SetLastError(NOT_NIF_FILE, "Not a NIF file");
    return false;
  }
  m_position = static_cast<size_t>(newline - m_pInput) + 1;

  uint32_t version = 0;
  if (!Read(version)) {
    SetCorrupt("Truncated header.");
    return false;
  }
  if (version < kOldestVersion) {
    SetLastError(OLDER_VERSION, "NIF version is too old.");
    return false;
  }
  if (version > kVersion) {
    SetLastError(LATER_VERSION, "Unknown NIF version.");
    return false;
  }
  // Files below this version have no byte-order byte. Where there is one, 1 is accepted, which is
  // what SaveHeader writes and what the low-byte-first reads expect.
  if (version >= 0x14000003) {
    uint8_t endian = 0;
    if (!Read(endian)) {
      SetCorrupt("Truncated header.");
      return false;
    }
    if (endian != 1) {
      SetLastError(ENDIAN_MISMATCH, "Endian mismatch.");
      return false;
    }
  }
  uint32_t userVersion = 0;
  // For an older version the first test fails, nothing is read and the user version stays 0.
  if (version >= 0x0A000108 && !Read(userVersion)) {
    SetCorrupt("Truncated header.");
    return false;
  }
  // Applied after the read, so the stored value is consumed from the input and then replaced.
  if (version == 0x0A000165) userVersion = 1;
  if (userVersion > kUserVersion) {
    SetLastError(LATER_VERSION, "Unknown NIF user defined version.");
    return false;
  }
  uint32_t objectCount = 0;
  if (!Read(objectCount)) {
    SetCorrupt("Truncated header.");
    return false;
  }
  // From 0x0A000109 on, the engine version is present when the user version is not 0; for the
  // versions just below that, the user version does not matter. With 0x0A000105 and user version 0
  // the fields are read, with 0x14020007 and user version 0 they are not.
  bool hasEngineVersion = version > 0x0A000100 && (version < 0x0A000109 || userVersion != 0);
  if (hasEngineVersion && version > 0x0A000101) {
    // Recorded as the version before it, though its engine fields are still read here.
    if (version == 0x0A000102) version = 0x0A000101;
    uint32_t engineVersion = 0;
    if (!Read(engineVersion)) {
      SetCorrupt("Truncated header.");
      return false;
    }
    if (engineVersion < kOldestEngineVersion) {
      SetLastError(OLDER_VERSION, "NIF QXversion is too old");
      return false;
    }
    if (engineVersion > kEngineVersion) {
      SetLastError(LATER_VERSION, "NIF QXversion is newer than is currently supported!");
      return false;
    }
    m_uiEngineVersion = engineVersion;
    char* fields[3] = {m_acAuthor, m_acProcessScript, m_acExportScript};
    for (char* field : fields) {
      uint8_t length = 0;
      // m_position never passes the input size, so the subtraction cannot wrap.
      if (!Read(length) || length > m_uiInputSize - m_position) {
        SetCorrupt("Truncated header.");
        return false;
      }
      // At most 63 characters and a terminator are kept, but the position moves by the full
      // length. A length of 100 keeps 63 bytes and skips 100, so the next field is still found.
      size_t kept = std::min<size_t>(length, 63);
      std::memcpy(field, m_pInput + m_position, kept);
      field[kept] = '\0';
      m_position += length;
    }
  }
  m_uiNifFileVersion = version;
  m_uiNifUserVersion = userVersion;
  // Each object has at least its type index and size in the tables.
  if (objectCount > (m_uiInputSize - m_position) / 6) {
    SetCorrupt("Object count is past the end of the file.");
    return false;
  }
  // The sizes set here tell LoadTables how many type indices and block sizes to read.
  m_objectTypes.resize(objectCount);
  m_objectSizes.resize(objectCount);
  return true;
}

// Reads the tables in file order: type names, a type index per object, a block size per object,
// the strings and the group sizes. Nothing can be skipped, since no table states where the next
// one begins.
bool NiStream::LoadTables() {
  uint16_t typeCount = 0;
  if (!Read(typeCount)) {
    SetCorrupt("Truncated block type table.");
    return false;
  }
  m_blockTypes.resize(typeCount);
  for (std::string& name : m_blockTypes) {
    if (!Read(name)) {
      SetCorrupt("Truncated block type table.");
      return false;
    }
  }
  for (uint16_t& type : m_objectTypes) {
    if (!Read(type)) {
      SetCorrupt("Truncated block type table.");
      return false;
    }
    // Checked once here, which is why LoadObjects can index m_blockTypes without a test.
    if (type >= typeCount) {
      SetCorrupt("Invalid block type index.");
      return false;
    }
  }
  for (uint32_t& size : m_objectSizes) {
    if (!Read(size)) {
      SetCorrupt("Truncated block size table.");
      return false;
    }
  }
  uint32_t stringCount = 0;
  uint32_t maxLength = 0;
  // A string takes at least the four bytes of its length, so a count that the rest of the input
  // cannot hold is refused before memory is reserved. The largest length is read to get past it.
  if (!Read(stringCount) || !Read(maxLength) || stringCount > (m_uiInputSize - m_position) / 4) {
    SetCorrupt("Truncated string table.");
    return false;
  }
  m_strings.reserve(stringCount);
  for (uint32_t i = 0; i < stringCount; ++i) {
    std::string text;
    if (!Read(text)) {
      SetCorrupt("Truncated string table.");
      return false;
    }
    // Goes through c_str(), so a text with a zero byte inside ends there.
    m_strings.emplace_back(text.c_str());
  }
  uint32_t groupCount = 0;
  if (!Read(groupCount) || groupCount > (m_uiInputSize - m_position) / 4) {
    SetCorrupt("Truncated group table.");
    return false;
  }
  m_groupSizes.resize(groupCount);
  for (uint32_t& size : m_groupSizes) {
    if (!Read(size)) {
      SetCorrupt("Truncated group table.");
      return false;
    }
  }
  return true;
}

bool NiStream::LoadObjects() {
  const uint32_t count = static_cast<uint32_t>(m_objectTypes.size());
  m_objects.reserve(count);
  m_objectLinkStart.reserve(count + 1);
  m_objectCountStart.reserve(count + 1);
  for (uint32_t i = 0; i < count; ++i) {
    // Looked at between blocks, so an abort takes effect once the current object has been read.
    if (m_bAbort) {
      SetLastError(LOAD_ABORTED, "Load aborted.");
      return false;
    }
    const std::string& name = m_blockTypes[m_objectTypes[i]];
    uint32_t size = m_objectSizes[i];
    // Compared with what is left, which avoids the overflow that adding size to the position could
    // bring.
    if (size > m_uiInputSize - m_position) {
      SetCorrupt(name + ": block size is past the end of the file.");
      return false;
    }
    // The size would allow an unknown type to be skipped, but it fails the load: other blocks
    // refer to objects by number.
    NiObject* object = CreateObjectByType(name.c_str());
    if (!object) {
      SetLastError(NO_CREATE_FUNCTION,
                   (m_fileName.empty() ? std::string() : m_fileName + ": ") + name + ": cannot find create function.");
      return false;
    }
    // The list holds the object from here on, so a failure below does not leak it.
    m_objects.emplace_back(object);
    // Notes where the object's links begin, before it reads any. Its slice runs from entry i to
    // entry i + 1 of these arrays.
    m_objectLinkStart.push_back(m_linkIDs.size());
    m_objectCountStart.push_back(m_linkIDCounts.size());
    m_uiLoadingObject = i;
    // Ends reading at the block's last byte, so an object that asks for too much fails and does
    // not run into the next block.
    m_limit = m_position + size;
    m_bReadFailed = false;
    m_bLinkFailed = false;
    object->LoadBinary(*this);
    // An error set by the object itself is the most precise one, so it is looked at before the two
    // general checks.
    if (m_uiLastError != STREAM_OKAY) return false;
    if (m_bLinkFailed) {
      SetCorrupt(name + ": link index out of range.");
      return false;
    }
    // The block must be used up exactly: with size 20, an object that reads 16 bytes leaves the
    // position 4 short of the limit and is refused.
    if (m_bReadFailed || m_position != m_limit) {
      SetCorrupt(name + ": block data does not match its size.");
      return false;
    }
    // Widened again so that the list of top-level objects after the last block can be read.
    m_limit = m_uiInputSize;
  }
  // One closing entry, so that the last object's slice has an end as well.
  m_objectLinkStart.push_back(m_linkIDs.size());
  m_objectCountStart.push_back(m_linkIDCounts.size());
  return true;
}

bool NiStream::LoadTopLevelObjects() {
  uint32_t count = 0;
  if (!Read(count) || count > (m_uiInputSize - m_position) / 4) {
    SetCorrupt("Truncated top-level object list.");
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    int32_t linkID = kNullLinkID;
    if (!Read(linkID)) {
      SetCorrupt("Truncated top-level object list.");
      return false;
    }
    // Null entries are dropped, so there may be fewer top-level objects than the file's count
    // says.
    if (linkID == kNullLinkID) continue;
    if (linkID < 0 || static_cast<uint32_t>(linkID) >= m_objects.size()) {
      SetCorrupt("Top-level object: link index out of range.");
      return false;
    }
    m_topObjects.push_back(m_objects[linkID]);
    // The numbers are kept as well, because DropUnownedWeakLinks starts its walk from indices.
    m_topLinkIDs.push_back(static_cast<uint32_t>(linkID));
  }
  return true;
}

// Sorts the owning links by source and sets firstEdge so that the links of object i are
// edges[firstEdge[i]] up to, not including, edges[firstEdge[i + 1]]. With three objects and the
// links 0-1, 0-2 and 2-1, the counts 0, 2, 0, 1 add up to 0, 2, 2, 3: object 1 has an empty range
// and object 2 has the one edge at index 2.
void NiStream::SortOwningLinks(std::vector<std::pair<uint32_t, uint32_t>>& edges,
                               std::vector<uint32_t>& firstEdge) const {
  const uint32_t count = static_cast<uint32_t>(m_objects.size());
  edges = m_owningLinks;
  std::sort(edges.begin(), edges.end());
  firstEdge.assign(count + 1, 0);
  // Counted one place to the right, so that the running sum turns the counts into start positions.
  for (const auto& edge : edges) ++firstEdge[edge.first + 1];
  for (uint32_t i = 0; i < count; ++i) firstEdge[i + 1] += firstEdge[i];
}

bool NiStream::CheckOwningLinks() {
  // Depth-first walk over the owning links: an edge back to an object on the
  // current path is a cycle (it would keep itself alive and loop every
  // traversal); a path deeper than the limit would exhaust the stack.
  const uint32_t count = static_cast<uint32_t>(m_objects.size());
  std::vector<std::pair<uint32_t, uint32_t>> edges;
  std::vector<uint32_t> firstEdge;
  SortOwningLinks(edges, firstEdge);

  // kOnPath marks objects whose links are still being followed, kDone those that are finished.
  // Meeting the first is a cycle, also when an object links to itself; meeting the second is
  // ordinary sharing.
  enum : uint8_t { kUnvisited, kOnPath, kDone };
  std::vector<uint8_t> state(count, kUnvisited);
  struct Frame {
    uint32_t m_object;
    uint32_t m_nextEdge;
  };
  std::vector<Frame> path;
  // Started from each object and not from the top-level ones alone, so a cycle that no top-level
  // object reaches is found too.
  for (uint32_t start = 0; start < count; ++start) {
    if (state[start] != kUnvisited) continue;
    path.push_back({start, firstEdge[start]});
    state[start] = kOnPath;
    while (!path.empty()) {
      // The reference is valid until the push at the end of the loop, which can move the frames;
      // the edge index is therefore advanced before that.
      Frame& frame = path.back();
      if (frame.m_nextEdge == firstEdge[frame.m_object + 1]) {
        state[frame.m_object] = kDone;
        path.pop_back();
        continue;
      }
      uint32_t target = edges[frame.m_nextEdge++].second;
      if (state[target] == kOnPath) {
        SetCorrupt("Object links form a cycle.");
        return false;
      }
      if (state[target] == kDone) continue;
      // A target is added only while the path holds fewer than kMaxLinkDepth objects.
      if (path.size() >= kMaxLinkDepth) {
        SetCorrupt("Object links nest too deeply.");
        return false;
      }
      state[target] = kOnPath;
      path.push_back({target, firstEdge[target]});
    }
  }
  return true;
}

bool NiStream::ResolveAndLink() {
  ResolveReferences();
  // ResolveReferences reports failure through the last error, so that is what is tested.
  if (m_uiLastError != STREAM_OKAY) return false;
  // Has to run before LinkObjects, which hands the ids to the objects.
  DropUnownedWeakLinks();
  return LinkObjects();
}

void NiStream::DropUnownedWeakLinks() {
  // The owned graph: the top-level objects and whatever they reach through
  // owning links. Everything else goes with the stream, so a weak link to it
  // would dangle once the stream is gone: it resolves to null instead.
  const uint32_t count = static_cast<uint32_t>(m_objects.size());
  std::vector<std::pair<uint32_t, uint32_t>> edges;
  std::vector<uint32_t> firstEdge;
  SortOwningLinks(edges, firstEdge);
  std::vector<uint8_t> owned(count, 0);
  std::vector<uint32_t> pending;
  for (uint32_t index = 0; index < count; ++index) {
    // Objects owned from outside the stream outlive it too, so they are starting points beside the
    // top-level ones.
    if (IsObjectOwnedOutside(index)) pending.push_back(index);
  }
  pending.insert(pending.end(), m_topLinkIDs.begin(), m_topLinkIDs.end());
  // An index may be listed twice among the starting points; that costs a second look at its links
  // and nothing more.
  for (uint32_t index : pending) owned[index] = 1;
  while (!pending.empty()) {
    const uint32_t index = pending.back();
    pending.pop_back();
    for (uint32_t edge = firstEdge[index]; edge < firstEdge[index + 1]; ++edge) {
      const uint32_t target = edges[edge].second;
      if (owned[target]) continue;
      // Marked when queued, not when taken out, so an object reached over several links is queued
      // once.
      owned[target] = 1;
      pending.push_back(target);
    }
  }
  // m_weakLinks holds positions in m_linkIDs. The id is overwritten in place, so the slices and
  // the reading order of the other links stay as they are.
  for (size_t position : m_weakLinks) {
    const int32_t linkID = m_linkIDs[position];
    if (linkID != kNullLinkID && !owned[static_cast<uint32_t>(linkID)]) m_linkIDs[position] = kNullLinkID;
  }
}

// Runs in two passes: all objects are linked before the first PostLinkObject, which can therefore
// rely on its neighbours having their pointers. Objects left out of the first pass are left out of
// the second.
bool NiStream::LinkObjects() {
  const uint32_t count = static_cast<uint32_t>(m_objects.size());
  std::vector<uint8_t> linked(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    m_uiLoadingObject = i;
    if (!m_objects[i] || !ShouldLinkObject(m_objects[i])) continue;
    linked[i] = 1;
    // Opens the object's own slice of ids and counts, so it cannot take links that belong to the
    // next object.
    m_linkIndex = m_objectLinkStart[i];
    m_linkEnd = m_objectLinkStart[i + 1];
    m_countIndex = m_objectCountStart[i];
    m_countEnd = m_objectCountStart[i + 1];
    m_objects[i]->LinkObject(*this);
    if (m_uiLastError != STREAM_OKAY) return false;
  }
  // The ids are out of reach during the second pass; asking for one there is reported and gives
  // null.
  m_linkIndex = m_linkEnd = m_countIndex = m_countEnd = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!linked[i]) continue;
    m_uiLoadingObject = i;
    m_objects[i]->PostLinkObject(*this);
    if (m_uiLastError != STREAM_OKAY) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Block reads

bool NiStream::ReadBytes(void* destination, uint32_t bytes) {
  // A read of zero bytes succeeds even after an earlier failure.
  if (bytes == 0) return true;
  // A failure lasts: with 2 bytes left, a 4-byte read fails without moving the position, and a
  // 1-byte read after it fails too, until LoadObjects resets the flag for the next block. The
  // destination is zeroed, so callers see defined values. Testing position against limit first
  // keeps the subtraction from wrapping.
  if (m_bReadFailed || !m_pInput || m_position > m_limit || bytes > m_limit - m_position) {
    m_bReadFailed = true;
    std::memset(destination, 0, bytes);
    return false;
  }
  std::memcpy(destination, m_pInput + m_position, bytes);
  m_position += bytes;
  return true;
}

namespace {

// Puts the value together from its lowest byte up, so the result does not depend on the machine's
// byte order: 07 00 02 14 becomes 0x14020007. The bits are then copied unchanged, which suits
// floats and signed types. T must be 1, 2 or 4 bytes wide; after a failed read the value is zero.
template <class T>
bool ReadLittleEndian(NiStream& stream, T& value) {
  uint8_t bytes[sizeof(T)];
  bool ok = stream.ReadBytes(bytes, sizeof(T));
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  using Unsigned = std::conditional_t<sizeof(T) == 1, uint8_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;
  Unsigned raw = static_cast<Unsigned>(bits);
  std::memcpy(&value, &raw, sizeof(T));
  return ok;
}

// Reads every value, also after a failed one (each failed read leaves its
// value set), and answers whether all were read.
template <class... T>
bool ReadEach(NiStream& stream, T&... values) {
  // The read stands left of && in the fold, so it is carried out even when ok is already false.
  bool ok = true;
  ((ok = stream.Read(values) && ok), ...);
  return ok;
}

// The counterpart of ReadLittleEndian: it takes the value's bits as an unsigned number and appends
// them lowest byte first.
template <class T>
void WriteLittleEndian(std::vector<uint8_t>& out, T value) {
  using Unsigned = std::conditional_t<sizeof(T) == 1, uint8_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;
  Unsigned raw;
  std::memcpy(&raw, &value, sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(raw >> (8 * i)));
}

}  // namespace

bool NiStream::Read(uint8_t& value) { return ReadLittleEndian(*this, value); }
bool NiStream::Read(int8_t& value) { return ReadLittleEndian(*this, value); }
bool NiStream::Read(uint16_t& value) { return ReadLittleEndian(*this, value); }
bool NiStream::Read(int16_t& value) { return ReadLittleEndian(*this, value); }
bool NiStream::Read(uint32_t& value) { return ReadLittleEndian(*this, value); }
bool NiStream::Read(int32_t& value) { return ReadLittleEndian(*this, value); }
bool NiStream::Read(float& value) { return ReadLittleEndian(*this, value); }

bool NiStream::Read(bool& value) {
  uint8_t byte = 0;
  bool ok = Read(byte);
  // Takes one byte, and a value other than 0 counts as true; Write stores exactly 0 or 1.
  value = byte != 0;
  return ok;
}

bool NiStream::Read(NiPoint3& value) { return ReadEach(*this, value.x, value.y, value.z); }

bool NiStream::Read(NiPoint2& value) { return ReadEach(*this, value.x, value.y); }

bool NiStream::Read(NiMatrix3& value) {
  bool ok = true;
  for (auto& row : value.m_pEntry) {
    // &= does not stop early, so after a failure the remaining entries are still set, to zero.
    for (float& entry : row) ok &= Read(entry);
  }
  return ok;
}

bool NiStream::Read(NiColorA& value) { return ReadEach(*this, value.r, value.g, value.b, value.a); }

bool NiStream::Read(NiBound& value) {
  NiPoint3 center;
  float radius = 0.0f;
  const bool ok = ReadEach(*this, center, radius);
  value.SetCenterAndRadius(center, radius);
  return ok;
}

bool NiStream::Read(std::string& value) {
  value.clear();
  uint32_t length = 0;
  if (!Read(length)) return false;
  // Checked before the assignment, so a damaged length cannot cause a huge allocation.
  if (m_position > m_limit || length > m_limit - m_position) {
    m_bReadFailed = true;
    return false;
  }
  value.assign(reinterpret_cast<const char*>(m_pInput + m_position), length);
  m_position += length;
  return true;
}

// Blocks hold an index into the file's string table, not the text. An index past the table is
// recorded as an error, which LoadObjects sees once the object returns.
bool NiStream::LoadFixedString(NiFixedString& value) {
  uint32_t index = kNullStringIndex;
  if (!Read(index)) {
    value = NiFixedString();
    return false;
  }
  if (index == kNullStringIndex) {
    value = NiFixedString();
    return true;
  }
  if (index >= m_strings.size()) {
    SetCorrupt("Invalid string index.");
    value = NiFixedString();
    return false;
  }
  value = m_strings[index];
  return true;
}

// ---------------------------------------------------------------------------
// Link ids

bool NiStream::RecordLinkID(int32_t linkID, bool owning) {
  // Compared with the number of type entries and not with m_objects, because a link may point
  // forward to an object that has not been created yet.
  if (linkID != kNullLinkID && (linkID < 0 || static_cast<size_t>(linkID) >= m_objectTypes.size())) {
    m_bLinkFailed = true;
    // A slot is still stored for a bad id, as null, so the slots stay in step with the reads; the
    // flag fails the block afterwards.
    linkID = kNullLinkID;
  }
  // The position has to be taken before the push below, while the size still equals the index of
  // the new slot.
  if (!owning && linkID != kNullLinkID) m_weakLinks.push_back(m_linkIDs.size());
  m_linkIDs.push_back(linkID);
  // Adds an edge from the object being loaded; CheckOwningLinks and DropUnownedWeakLinks both walk
  // these. Weak links are left out, so they may point back to an owner without counting as a
  // cycle.
  if (owning && linkID != kNullLinkID) m_owningLinks.emplace_back(m_uiLoadingObject, static_cast<uint32_t>(linkID));
  return !m_bLinkFailed;
}

bool NiStream::ReadLinkID() {
  int32_t linkID = kNullLinkID;
  if (!Read(linkID)) return false;
  return RecordLinkID(linkID, true);
}

bool NiStream::ReadWeakLinkID() {
  int32_t linkID = kNullLinkID;
  if (!Read(linkID)) return false;
  return RecordLinkID(linkID, false);
}

uint32_t NiStream::ReadMultipleLinkIDs() {
  uint32_t count = 0;
  if (!Read(count)) return 0;
  // Every id takes four bytes of the block.
  if (m_position > m_limit || count > (m_limit - m_position) / 4) {
    m_bReadFailed = true;
    return 0;
  }
  // Kept for GetNumberOfLinkIDs: a list of three adds one count and three ids, and LinkObject
  // takes them back in that order.
  m_linkIDCounts.push_back(count);
  for (uint32_t i = 0; i < count; ++i) ReadLinkID();
  return count;
}

// Hands out the current object's links one by one, so LinkObject has to ask in the order in which
// LoadBinary read them. A null link also uses up its turn.
NiObject* NiStream::GetObjectFromLinkID() {
  if (m_linkIndex >= m_linkEnd) {
    NiAssert::Report(__FILE__, __LINE__, "Invalid index passed to GetAt()");
    return nullptr;
  }
  int32_t linkID = m_linkIDs[m_linkIndex++];
  if (linkID == kNullLinkID) return nullptr;
  // Needs no range check, since RecordLinkID has replaced ids outside the file's object count by
  // null.
  return m_objects[static_cast<size_t>(linkID)];
}

uint32_t NiStream::GetNumberOfLinkIDs() {
  if (m_countIndex >= m_countEnd) {
    NiAssert::Report(__FILE__, __LINE__, "Invalid index passed to GetAt()");
    return 0;
  }
  // Has its own cursor, separate from that of the ids, so a count is asked for once per list.
  return m_linkIDCounts[m_countIndex++];
}

// ---------------------------------------------------------------------------
// Save

bool NiStream::Save(NiBinaryStream* ostr) {
  m_uiLastError = STREAM_OKAY;
  m_lastErrorMessage.clear();
  if (!ostr || !ostr->IsValid()) {
    SetLastError(FILE_NOT_OPENED, "Cannot write the stream.");
    return false;
  }
  // The whole file is built in memory first, so an object that refuses to be saved leaves the
  // target stream unwritten.
  if (!SaveStream()) return false;
  bool written = ostr->Write(m_output.data(), static_cast<uint32_t>(m_output.size())) == m_output.size();
  std::vector<uint8_t>().swap(m_output);
  if (!written) SetLastError(FILE_NOT_OPENED, "Write failed.");
  return written;
}

bool NiStream::SaveToBuffer(char*& buffer, uint32_t& bufferSize) {
  // Cleared up front, so that after a failure the caller finds a null buffer of size 0.
  buffer = nullptr;
  bufferSize = 0;
  m_uiLastError = STREAM_OKAY;
  m_lastErrorMessage.clear();
  if (!SaveStream()) return false;
  // The buffer belongs to the caller and comes from NiMalloc, so it has to be released through the
  // matching function.
  buffer = static_cast<char*>(NiMalloc(m_output.size()));
  if (!buffer) return false;
  std::memcpy(buffer, m_output.data(), m_output.size());
  bufferSize = static_cast<uint32_t>(m_output.size());
  std::vector<uint8_t>().swap(m_output);
  return true;
}

bool NiStream::SaveToFile(const char* fileName) {
  m_uiLastError = STREAM_OKAY;
  m_lastErrorMessage.clear();
  NiFile* file = NiFile::GetFile(fileName, NiFile::WRITE_ONLY, kFileBufferSize);
  if (!file) {
    SetLastError(FILE_NOT_OPENED, "Cannot open file.");
    return false;
  }
  // Set before Save, so that a reason given by RefuseSave names this file.
  m_fileName = fileName;
  bool result = Save(file);
  delete file;
  return result;
}

// Numbers an object on its first registration; the number, taken before the append, is its place
// in m_objects and its link id. False for an object already known tells the caller that it has
// been visited.
bool NiStream::RegisterSaveObject(NiObject* object) {
  if (!object || m_registerMap.count(object)) return false;
  m_registerMap.emplace(object, static_cast<int32_t>(m_objects.size()));
  m_objects.emplace_back(object);
  return true;
}

void NiStream::RegisterObjects() {
  m_registerMap.clear();
  // A save reuses the list of loaded objects, so GetLoadedObjectAt answers from the saved graph
  // afterwards.
  m_objects.clear();
  m_saveStrings.clear();
  m_saveStringIndex.clear();
  // Copy: registering may not change the roots, but a subclass may add some.
  std::vector<NiObjectPtr> roots = m_topObjects;
  for (NiObject* root : roots) root->RegisterStreamables(*this);
}

void NiStream::SaveObjectBlocks(std::vector<uint8_t>& blocks, std::vector<uint32_t>& sizes,
                                std::vector<uint16_t>& typeIndices, std::vector<std::string>& typeNames) {
  // Sends the objects' writes to the side buffer until the end of this method.
  m_pWriteTarget = &blocks;
  for (NiObject* object : m_objects) {
    const char* name = object->GetStreamableRTTIName();
    auto found = std::find(typeNames.begin(), typeNames.end(), name);
    // Worked out before the name is appended, which may invalidate the iterator. With two names
    // known, a new type gives index 2, the place it takes on the next line. SaveStream checks the
    // number of names against 16 bits afterwards.
    typeIndices.push_back(static_cast<uint16_t>(found - typeNames.begin()));
    if (found == typeNames.end()) typeNames.emplace_back(name);
    size_t start = blocks.size();
    object->SaveBinary(*this);
    // The size is measured, not declared by the object, so it agrees with what SaveBinary wrote.
    sizes.push_back(static_cast<uint32_t>(blocks.size() - start));
  }
  m_pWriteTarget = nullptr;
}

// The fields and their order must match what LoadHeader reads for kVersion.
void NiStream::SaveHeader(uint32_t objectCount) {
  // The terminating zero of the text is left out, because the version number follows directly
  // after the line break.
  WriteBytes(kHeaderText, sizeof(kHeaderText) - 1);
  Write(kVersion);
  Write(static_cast<uint8_t>(1));
  Write(kUserVersion);
  Write(objectCount);
  Write(kEngineVersion);
  for (int i = 0; i < 3; ++i) {  // author, process script, export script: empty
    // The length counts the terminator, so an empty text is a length of 1 and one zero byte.
    Write(static_cast<uint8_t>(1));
    Write(static_cast<uint8_t>(0));
  }
}

bool NiStream::SaveStream() {
  // Set before any object is saved, so that objects asking for the versions see the ones being
  // written.
  m_uiNifFileVersion = kVersion;
  m_uiNifUserVersion = kUserVersion;
  m_uiEngineVersion = kEngineVersion;
  RegisterObjects();
  std::vector<uint8_t> blocks;
  std::vector<uint32_t> sizes;
  std::vector<uint16_t> typeIndices;
  std::vector<std::string> typeNames;
  // The blocks are written first although they come later in the file: type names, block sizes and
  // strings are complete only after every object has been saved.
  SaveObjectBlocks(blocks, sizes, typeIndices, typeNames);
  // An object refuses through RefuseSave, which leaves its reason in the last error and lets the
  // loop over the objects run on.
  if (m_uiLastError != STREAM_OKAY) return false;
  if (typeNames.size() > 0xFFFF) {
    SetCorrupt("Too many block types to save.");
    return false;
  }

  m_output.clear();
  m_pWriteTarget = &m_output;
  SaveHeader(static_cast<uint32_t>(m_objects.size()));
  Write(static_cast<uint16_t>(typeNames.size()));
  for (const std::string& name : typeNames) Write(name);
  for (uint16_t index : typeIndices) Write(index);
  for (uint32_t size : sizes) Write(size);
  uint32_t maxLength = 0;
  for (const NiFixedString& text : m_saveStrings) maxLength = std::max(maxLength, static_cast<uint32_t>(text.GetLength()));
  Write(static_cast<uint32_t>(m_saveStrings.size()));
  Write(maxLength);
  for (const NiFixedString& text : m_saveStrings) Write(std::string(text.c_str()));
  Write(static_cast<uint32_t>(0));  // no object groups
  m_output.insert(m_output.end(), blocks.begin(), blocks.end());
  Write(static_cast<uint32_t>(m_topObjects.size()));
  // Needs m_registerMap to turn the roots into ids, so the map is cleared after this.
  for (NiObject* root : m_topObjects) SaveLinkID(root);
  m_pWriteTarget = nullptr;
  m_registerMap.clear();
  m_saveStrings.clear();
  m_saveStringIndex.clear();
  return true;
}

// ---------------------------------------------------------------------------
// Block writes

void NiStream::WriteBytes(const void* source, uint32_t bytes) {
  // Between saves there is no target, and writes then go to m_output.
  std::vector<uint8_t>& out = m_pWriteTarget ? *m_pWriteTarget : m_output;
  const auto* data = static_cast<const uint8_t*>(source);
  out.insert(out.end(), data, data + bytes);
}

namespace {
// Turns the bytes around within each element and keeps the elements in order: with size 2, 01 02
// 03 04 becomes 02 01 04 03.
void ReverseElements(uint8_t* data, uint32_t count, uint32_t elementSize) {
  if (elementSize < 2) return;
  for (uint32_t i = 0; i < count; ++i) std::reverse(data + size_t(i) * elementSize, data + size_t(i + 1) * elementSize);
}
}  // namespace

bool NiStream::ReadRaw(void* destination, uint32_t count, uint32_t elementSize) {
  // Multiplied in 64 bits: 0x40000000 elements of 4 bytes would come to 0 in 32 bits and pass the
  // check below.
  const uint64_t bytes = uint64_t(count) * elementSize;
  if (bytes > GetRemainingBlockBytes()) {
    m_bReadFailed = true;
    if (bytes <= 0xFFFFFFFFu) std::memset(destination, 0, size_t(bytes));
    return false;
  }
  if (!ReadBytes(destination, uint32_t(bytes))) return false;
  // Bulk data is copied in one go, so its byte order is put right afterwards, element by element.
  if (!m_bReadOrderMatches) ReverseElements(static_cast<uint8_t*>(destination), count, elementSize);
  return true;
}

void NiStream::WriteRaw(const void* source, uint32_t count, uint32_t elementSize) {
  std::vector<uint8_t>& out = m_pWriteTarget ? *m_pWriteTarget : m_output;
  // An offset and not a pointer, since the insert can move the buffer. The reversal is done on the
  // copied bytes, so the caller's data stays untouched.
  const size_t start = out.size();
  const auto* data = static_cast<const uint8_t*>(source);
  out.insert(out.end(), data, data + size_t(count) * elementSize);
  if (!m_bWriteOrderMatches) ReverseElements(out.data() + start, count, elementSize);
}

void NiStream::Write(uint8_t value) { WriteLittleEndian(m_pWriteTarget ? *m_pWriteTarget : m_output, value); }
void NiStream::Write(int8_t value) { WriteLittleEndian(m_pWriteTarget ? *m_pWriteTarget : m_output, value); }
void NiStream::Write(uint16_t value) { WriteLittleEndian(m_pWriteTarget ? *m_pWriteTarget : m_output, value); }
void NiStream::Write(int16_t value) { WriteLittleEndian(m_pWriteTarget ? *m_pWriteTarget : m_output, value); }
void NiStream::Write(uint32_t value) { WriteLittleEndian(m_pWriteTarget ? *m_pWriteTarget : m_output, value); }
void NiStream::Write(int32_t value) { WriteLittleEndian(m_pWriteTarget ? *m_pWriteTarget : m_output, value); }
void NiStream::Write(float value) { WriteLittleEndian(m_pWriteTarget ? *m_pWriteTarget : m_output, value); }
void NiStream::Write(bool value) { Write(static_cast<uint8_t>(value ? 1 : 0)); }

void NiStream::Write(const NiPoint3& value) {
  Write(value.x);
  Write(value.y);
  Write(value.z);
}

void NiStream::Write(const NiPoint2& value) {
  Write(value.x);
  Write(value.y);
}

void NiStream::Write(const NiMatrix3& value) {
  for (const auto& row : value.m_pEntry) {
    for (float entry : row) Write(entry);
  }
}

void NiStream::Write(const NiColorA& value) {
  Write(value.r);
  Write(value.g);
  Write(value.b);
  Write(value.a);
}

void NiStream::Write(const NiBound& value) {
  Write(value.GetCenter());
  Write(value.GetRadius());
}

// A 32-bit length and then the bytes, without a terminator, as the matching Read expects.
void NiStream::Write(const std::string& value) {
  Write(static_cast<uint32_t>(value.size()));
  WriteBytes(value.data(), static_cast<uint32_t>(value.size()));
}

void NiStream::RegisterFixedString(const NiFixedString& value) {
  if (!value.Exists() || m_saveStringIndex.count(value.c_str())) return;
  // The index is the table's size before the push, which is where the string lands.
  m_saveStringIndex.emplace(value.c_str(), static_cast<uint32_t>(m_saveStrings.size()));
  m_saveStrings.push_back(value);
}

void NiStream::SaveFixedString(const NiFixedString& value) {
  if (!value.Exists()) {
    Write(kNullStringIndex);
    return;
  }
  // Strings can be added while blocks are being written, because SaveStream writes the table after
  // all blocks are done.
  RegisterFixedString(value);
  Write(m_saveStringIndex[value.c_str()]);
}

int32_t NiStream::GetLinkIDFromObject(const NiObject* object) const {
  if (!object) return kNullLinkID;
  auto found = m_registerMap.find(object);
  // An object that was not registered is saved as a null link, so the reference is lost on the
  // next load.
  return found == m_registerMap.end() ? kNullLinkID : found->second;
}

void NiStream::RefuseSave(const std::string& reason) {
  SetCorrupt((m_fileName.empty() ? std::string() : m_fileName + ": ") + reason);
}

void NiStream::SaveLinkID(const NiObject* object) { Write(GetLinkIDFromObject(object)); }

void NiStream::RefuseBlock(const char* reason) {
  std::string type;
  // Both indices are tested, so the call is also valid when no block is being loaded; the type is
  // then left blank.
  if (m_uiLoadingObject < m_objectTypes.size() && m_objectTypes[m_uiLoadingObject] < m_blockTypes.size())
    type = m_blockTypes[m_objectTypes[m_uiLoadingObject]];
  // Makes the remaining reads of the block fail and give zeros, until LoadObjects sees the error
  // and ends the load.
  m_bReadFailed = true;
  SetCorrupt(m_fileName + ": " + type + ": " + (reason != nullptr ? reason : ""));
}
