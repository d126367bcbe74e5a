// The file-load log of the world manager: every archive stream opened while
// a cell loads is recorded (on whichever thread opens it) and written
// afterwards as a text report, a CSV table and lines of the log channel.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Time.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXSystem/QXFile.h"

// Collects one entry per archive stream opened between StartFileLoadLog and WriteFileLoadLog, then
// turns the entries into reports. StartCellLoadFileLog checks the INI setting and starts a log;
// from then on ProcessEvent appends entries as the resource system raises its events.
// WriteFileLoadLog stops the listening, writes the whole sequence with seek and thread statistics,
// and destroys the log. WriteCellDescription instead feeds WriteCellFileEntries, which lists the
// streams per source and empties the entries while the log stays active. The log pointer and its
// entries are shared between threads, so they are reached under s_fileLoadLock.
struct QRN::FileLoadLog {
  std::vector<FileLoadEntry> m_entries;
  uint32_t m_startTime = 0;
};

namespace {

// Only a reservation that spares early reallocations under the lock; the vector still grows past
// 1024 entries.
constexpr uint32_t kLogCapacity = 1024;
constexpr uint32_t kWriteBuffer = 10240;

// Formats a line into file and ends it with "\r\n".
void WriteFormattedLine(QXFile& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A line longer than 1023 characters is cut. The length comes from strlen because vsnprintf
// returns the untruncated length, which could run past the buffer.
void WriteFormattedLine(QXFile& file, const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  file.Write(line, uint32_t(std::strlen(line)));
  file.Write("\r\n", 2);
}

// Turns a null string into "", so the result can go straight into std::string or a %s.
const char* Text(const QXFixedString& text) { return text.IsNull() ? "" : text.c_str(); }

// Closes an opened file, flushing it, and reports bytes that did not reach the disk.
void CloseWritten(QXFile& file, const std::string& path) {
  // IsGood is asked after Close because buffered bytes may be written only then, and a full disk
  // would show up no earlier.
  file.Close();
  if (!file.IsGood()) ReportWarning(WarningCategory::Default, "Unable to write file \"%s\".", path.c_str());
}

}  // namespace

// Defined here, where FileLoadLog is a complete type, so that delete runs the destructor of its
// vector.
void QRN::FileLoadLogDeleter::operator()(FileLoadLog* log) const { delete log; }

// Unregisters itself so that the event source keeps no pointer to a destroyed sink.
QRN::FileLoadSink::~FileLoadSink() { QXResource::RemoveArchiveStreamOpenedSink(this); }

void QRN::StartFileLoadLog() {
  auto* log = new FileLoadLog();
  log->m_entries.reserve(kLogCapacity);
  log->m_startTime = GetTickCount();
  {
    // The log is fully built before the lock is taken, so other threads wait only for the pointer
    // swap. The sink is added last: an event arriving before the swap would find no log and be
    // dropped.
    QXSpinLockGuard guard(&s_fileLoadLock);
    m_fileLoadLog.reset(log);
  }
  QXResource::AddArchiveStreamOpenedSink(&m_fileLoadSink);
}

bool QRN::HasFileLoadLog() const {
  QXSpinLockGuard guard(&s_fileLoadLock);
  return m_fileLoadLog != nullptr;
}

// Gives 0 both without a log and with an empty one; HasFileLoadLog tells the two apart. The count
// may be outdated as soon as the lock is released.
uint32_t QRN::GetFileLoadEntryCount() const {
  QXSpinLockGuard guard(&s_fileLoadLock);
  return m_fileLoadLog != nullptr ? uint32_t(m_fileLoadLog->m_entries.size()) : 0;
}

QXEventResult QRN::ProcessEvent(const QXResource::ArchiveStreamOpenedEvent* event,
                                QXTEventSource<QXResource::ArchiveStreamOpenedEvent>*) {
  if (event == nullptr) return QXEventResult::Continue;
  QXSpinLockGuard guard(&s_fileLoadLock);
  // An event can still get here after WriteFileLoadLog has reset the log, so the pointer is tested
  // under the lock.
  if (m_fileLoadLog == nullptr) return QXEventResult::Continue;
  FileLoadEntry entry;
  entry.m_streamName = event->m_streamName != nullptr ? event->m_streamName : "";
  entry.m_sourceName = event->m_sourceName != nullptr ? event->m_sourceName : "";
  // Clears the top bit, so 0x80000010 is stored as 0x10 and the position stays non-negative when
  // it is later printed as an int.
  entry.m_streamPosition = event->m_position & 0x7FFFFFFF;
  entry.m_streamSize = event->m_size;
  entry.m_openingThreadId = event->m_threadId;
  m_fileLoadLog->m_entries.push_back(entry);
  return QXEventResult::Continue;
}

void QRN::WriteFileLoadLog() {
  // Unregistering happens before the lock is taken, so the event source is not called while
  // holding the lock that ProcessEvent waits for.
  QXResource::RemoveArchiveStreamOpenedSink(&m_fileLoadSink);
  QXSpinLockGuard guard(&s_fileLoadLock);
  if (m_fileLoadLog == nullptr) return;
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 gives 512
  // ms. It is taken before the reports are written, so their cost is not counted.
  const uint32_t elapsed = GetTickCount() - m_fileLoadLog->m_startTime;
  const std::vector<FileLoadEntry>& entries = m_fileLoadLog->m_entries;
  if (!entries.empty()) {
    QRNObjectCELL* cell = m_currentInterior;
    // Without a current interior, the cell at the grid centre names the report, provided both
    // coordinates are set.
    if (cell == nullptr && m_centreX != kUnset && m_centreY != kUnset) cell = GetExteriorCell(m_centreX, m_centreY);
    std::string name = "Unknown";
    std::string suffix;
    if (cell != nullptr) {
      QRNWorldSpace* worldSpace = cell->IsInterior() ? nullptr : cell->GetWorldSpace();
      name = Text(cell->GetEditorID());
      if (worldSpace != nullptr) {
        if (name.empty()) name = Text(worldSpace->GetEditorID());
        // An exterior cell "Farm" at 3, -2 gives "FileLoad - Farm(3.-2).txt"; an interior gets no
        // suffix.
        suffix = "(" + std::to_string(m_centreX) + "." + std::to_string(m_centreY) + ")";
      }
    }
    const std::string textPath = "FileLoad - " + name + suffix + ".txt";
    const std::string tablePath = "FileLoad - " + name + suffix + ".csv";
    QXFile text(textPath.c_str(), QXFile::kWrite, kWriteBuffer, false);
    QXFile table(tablePath.c_str(), QXFile::kWrite, kWriteBuffer, false);
    // Each file's open state is kept separately, so if one cannot be created the other and the log
    // channel still get the report.
    const bool textOpen = text.IsGood();
    const bool tableOpen = table.IsGood();
    if (!textOpen) ReportWarning(WarningCategory::Default, "Unable to create file \"%s\".", textPath.c_str());
    if (!tableOpen) ReportWarning(WarningCategory::Default, "Unable to create file \"%s\".", tablePath.c_str());
    const int count = int(entries.size());
    if (textOpen) WriteFormattedLine(text, "Loaded %i files:", count);
    if (tableOpen) WriteFormattedLine(table, " , File, Position, Size, Source, Thread");
    LogMessage("Loaded %i files:", count);
    std::map<std::string, uint32_t> switches;
    std::map<uint32_t, std::string> threadNames;
    std::map<std::string, uint32_t> threadFiles;
    std::string previousSource;
    bool first = true;
    uint64_t end = 0;
    uint64_t seeked = 0;
    uint64_t loaded = 0;
    int outOfOrder = 0;
    for (const FileLoadEntry& entry : entries) {
      const std::string source = Text(entry.m_sourceName);
      const char* marker = "";
      if (!first && source == previousSource) {
        // Distance from the end of the previous stream in the same source, in either direction.
        // After a stream at 100 of size 50, one at 400 adds 250; after one ending at 500, one at
        // 50 adds 450 and is marked "***" as out of order.
        seeked += entry.m_streamPosition > end ? entry.m_streamPosition - end : end - entry.m_streamPosition;
        if (entry.m_streamPosition < end) {
          ++outOfOrder;
          marker = "***";
        }
      } else {
        // The first use of a source counts as a switch too: the order A, A, B, A gives A 2 and B
        // 1. Jumps between sources add nothing to the seeked total.
        ++switches[source];
        end = 0;
      }
      if (end == 0) marker = "*";
      first = false;
      previousSource = source;
      auto found = threadNames.find(entry.m_openingThreadId);
      if (found == threadNames.end()) {
        char threadName[16];
        std::snprintf(threadName, sizeof threadName, "%08X", entry.m_openingThreadId);
        found = threadNames.emplace(entry.m_openingThreadId, threadName).first;
      }
      ++threadFiles[found->second];
      const char* stream = Text(entry.m_streamName);
      if (textOpen) {
        WriteFormattedLine(text, " - %sArchive stream '%s' opened at position %i with size %i from source '%s' in thread '%s'",
                           marker, stream, int(entry.m_streamPosition), int(entry.m_streamSize), source.c_str(),
                           found->second.c_str());
      }
      if (tableOpen) {
        WriteFormattedLine(table, "%s, %s, %i, %i, %s, %s", marker, stream, int(entry.m_streamPosition),
                           int(entry.m_streamSize), source.c_str(), found->second.c_str());
      }
      LogMessage(" - %sArchive stream '%s' opened at position %i with size %i from source '%s' in thread '%s'", marker,
                 stream, int(entry.m_streamPosition), int(entry.m_streamSize), source.c_str(), found->second.c_str());
      loaded += entry.m_streamSize;
      // Widened to 64 bits before adding, so the sum cannot wrap.
      end = uint64_t(entry.m_streamPosition) + entry.m_streamSize;
    }
    if (textOpen) WriteFormattedLine(text, " - Summary:");
    LogMessage(" - Loaded %i files:", count);
    for (const auto& [source, times] : switches) {
      // A count of 1 means the source was read in a single run, so only sources returned to are
      // listed.
      if (times <= 1) continue;
      if (textOpen) WriteFormattedLine(text, "   - Archive '%s' was switched to %i times", source.c_str(), int(times));
      LogMessage("   - Archive '%s' was switched to %i times", source.c_str(), int(times));
    }
    for (const auto& [thread, files] : threadFiles) {
      if (textOpen) WriteFormattedLine(text, "   - Thread '%s' loaded %i files", thread.c_str(), int(files));
      LogMessage("   - Thread '%s' loaded %i files", thread.c_str(), int(files));
    }
    const char* summary = "   - %i files loaded, %.1f megs loaded, %.1f megs seeked, %i out of order file reads took %.2fs";
    if (textOpen) {
      WriteFormattedLine(text, summary, count, double(loaded) / 1048576.0, double(seeked) / 1048576.0, outOfOrder,
                         double(elapsed) / 1000.0);
    }
    LogMessage(summary, count, double(loaded) / 1048576.0, double(seeked) / 1048576.0, outOfOrder,
               double(elapsed) / 1000.0);
    if (textOpen) CloseWritten(text, textPath);
    if (tableOpen) CloseWritten(table, tablePath);
  }
  // Reached with no entries as well, so the log always ends here and HasFileLoadLog turns false.
  m_fileLoadLog.reset();
}

void QRN::WriteCellFileEntries(const char* header, uint32_t cellFormID) {
  QXSpinLockGuard guard(&s_fileLoadLock);
  if (m_fileLoadLog == nullptr) return;
  std::vector<std::string> sources;
  for (const FileLoadEntry& entry : m_fileLoadLog->m_entries) {
    const std::string source = Text(entry.m_sourceName);
    // Keeps each non-empty source once, in the order first opened.
    if (!source.empty() && std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
  }
  for (const std::string& source : sources) {
    std::error_code ignored;
    // The error is ignored because the folder may already exist; a real failure shows when the
    // file below cannot be opened.
    std::filesystem::create_directory("FileEntries", ignored);
    std::string archive = source.substr(source.find_last_of('\\') == std::string::npos ? 0 : source.find_last_of('\\') + 1);
    // Drops the folder and the last extension: "Data\Main.v2.dat" becomes "Main.v2".
    if (const size_t dot = archive.find_last_of('.'); dot != std::string::npos) archive.resize(dot);
    char id[16];
    std::snprintf(id, sizeof id, "%08X", cellFormID);
    const std::string path = std::string("FileEntries/Cell ") + id + "." + archive + ".txt";
    // Removes an earlier report for this cell and archive first, so none of its lines can remain;
    // a missing file does no harm.
    std::remove(path.c_str());
    QXFile file(path.c_str(), QXFile::kWrite, kWriteBuffer, false);
    if (!file.IsGood()) {
      ReportWarning(WarningCategory::Default, "Unable to create file \"%s\".", path.c_str());
      continue;
    }
    WriteFormattedLine(file, "%s", header != nullptr ? header : "");
    for (const FileLoadEntry& entry : m_fileLoadLog->m_entries) {
      if (Text(entry.m_sourceName) == source && Text(entry.m_streamName)[0] != '\0') {
        WriteFormattedLine(file, "%s", Text(entry.m_streamName));
      }
    }
    CloseWritten(file, path);
  }
  // Empties the entries but keeps the log, so the next cell lists only its own streams. A later
  // WriteFileLoadLog therefore reports only what was opened after this point.
  m_fileLoadLog->m_entries.clear();
}

// The header is the full name for an interior, or the world's name and grid for an exterior, such
// as "World (3 -2)". Missing names become empty text.
void QRN::WriteCellDescription(QRNObjectCELL* cell, void*, uint32_t) {
  QRN* world = QRN::GetSingletonOrNull();
  if (cell == nullptr || world == nullptr) return;
  std::string description;
  if (cell->IsInterior()) {
    description = cell->GetFullName() != nullptr ? cell->GetFullName() : "";
  } else {
    QRNWorldSpace* worldSpace = cell->GetWorldSpace();
    const char* worldName = worldSpace != nullptr && worldSpace->GetFullName() != nullptr ? worldSpace->GetFullName() : "";
    char grid[40];
    std::snprintf(grid, sizeof grid, " (%i %i)", cell->GetGridX(), cell->GetGridY());
    description = std::string(worldName) + grid;
  }
  world->WriteCellFileEntries(description.c_str(), cell->GetFormID());
}

// Returns true only if a log was started; a missing or disabled setting, or cell testing, leaves
// any existing log untouched.
bool QRN::StartCellLoadFileLog() {
  Setting* tracking = INISettingCollection::GetSingleton()->Find("bTrackFileLoading:Archive");
  if (tracking == nullptr || !tracking->GetBool() || m_testingCells) return false;
  StartFileLoadLog();
  return true;
}
