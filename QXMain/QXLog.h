#pragma once
// QXLog: a named log that keeps the files of the last few runs ("cycled":
// Name.0.log is the current one, Name.1.log the run before ...), stamps each
// line with the local date and time, and collects lines in a ring buffer that
// the log writer thread writes to disk every millisecond. Any thread may
// write; the log's spin lock serialises writers and the writer thread.
//
//   QXLog log("Perforce", "Logs/Perforce", true, 4, 2048);
//   log.Write("Connected", false);

#include "QXCore/QXSpinLock.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXSystemFile.h"

#include <cstdint>

class QXLog {
 public:
  // Folder: the engine base folder joined with subfolder (null = none).
  // filesKept 0 counts as 1; bufferSize 0 makes the log unbuffered.
  QXLog(const char* name, const char* subfolder, bool timeStamps, uint32_t filesKept, uint32_t bufferSize);
  // Writes "Log closed" with flush and closes the file.
  ~QXLog();
  QXLog(const QXLog&) = delete;
  QXLog& operator=(const QXLog&) = delete;

  // Appends one line ("\n" added when missing). With flush the line and all
  // pending bytes reach the file before the call returns. Nothing happens
  // when the log is closed or text is null.
  void Write(const char* text, bool flush);
  // Closes the current file, shifts the numbered files up by one (dropping
  // the oldest) and opens a fresh current file.
  void Cycle();

  bool IsOpen() const { return m_open; }
  const char* GetName() const { return m_name; }
  const char* GetFolder() const { return m_folder; }
  // The path of file number (0 = current).
  void GetFilePath(uint32_t number, char* buffer, uint32_t size) const;

  // base joined with subfolder, one separator between them, ending in a
  // separator (at most 259 characters).
  static void JoinFolder(const char* base, const char* subfolder, char* result, uint32_t size);

 private:
  friend class QXLogWriteThread;

  void WriteLine(const char* line, uint32_t length, bool flush);
  // Writes out up to count of the oldest pending bytes.
  void WritePending(uint32_t count);
  uint32_t GetPendingCount() const;
  uint32_t GetFreeSpace() const;
  void WriteToFile(const char* data, uint32_t length);

  QXFixedString m_name;
  QXFixedString m_folder;
  uint32_t m_timeStamps;
  uint32_t m_filesKept;
  QXSpinLock m_lock;
  char* m_ring = nullptr;
  uint32_t m_ringSize = 0;
  char* m_writePosition = nullptr;
  char* m_flushPosition = nullptr;  // null when the ring is empty
  bool m_open = false;
  bool m_folderCreated = false;
  QXSystemFile m_file;
};
