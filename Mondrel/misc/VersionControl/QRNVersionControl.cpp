// QRNVersionControl: opening a master exclusively, its working copy and
// mapping, expansion, and putting the edits in the master's place at close.
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <strings.h>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/VersionControl/CheckInRecords.h"
#include "Mondrel/misc/VersionControl/VersionControlReports.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXMain/INISettingCollection.h"

namespace QRNVersionControlSettings {
// When true, OpenFile accepts a master without form groups instead of refusing it with the upgrade
// warning.
SettingT<INISettingCollection> bAllowNonGroupedVersionControl(false, "bAllowNonGroupedVersionControl:General");
SettingT<INISettingCollection> uForcedNextID(uint32_t(0), "uForcedNextID:General");
}  // namespace QRNVersionControlSettings

namespace {

// Copies the whole of source (from its start) into target; false on any short read or write.
bool CopyHandleContents(HANDLE source, HANDLE target, uint64_t size) {
  // Only source is rewound. The target is written from wherever its file pointer stands, which is
  // the start for the newly created working copy that OpenFile passes.
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(source, start, nullptr, FILE_BEGIN)) return false;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[1 << 20]);
  uint64_t left = size;
  while (left > 0) {
    // The data moves in pieces of at most 1 MB, the last one taking the rest: 2,500,000 bytes go
    // as 1,048,576, 1,048,576 and 402,848. A size of 0 skips the loop and counts as success.
    const DWORD chunk = left > (1u << 20) ? (1u << 20) : DWORD(left);
    DWORD read = 0;
    // At the end of a file ReadFile succeeds with fewer bytes than asked, so the count has to be
    // compared too; otherwise a source shorter than size would pass as copied.
    if (!ReadFile(source, buffer.get(), chunk, &read, nullptr) || read != chunk) return false;
    DWORD written = 0;
    if (!WriteFile(target, buffer.get(), chunk, &written, nullptr) || written != chunk) return false;
    left -= chunk;
  }
  return true;
}

// Reports a text that the caller has already shown in its own message box; the suppress object
// stays in force until the function returns. The text goes through "%s" so that a percent sign in
// a file name or system message is not read as a format.
void ReportSuppressed(const char* text) {
  VersionControlReports::SuppressBoxes suppress;
  ReportWarning(WarningCategory::Default, "%s", text);
}

}  // namespace

QRNVersionControl::QRNVersionControl(QRNFile* file, uint32_t bufferSize) : m_file(file), m_bufferSize(bufferSize) {}

// Asks again after an unsuitable choice, without a message; cancelling the dialog is the only way
// to get false. On success m_file points either to a file of the data handler, which is not owned
// here, or to the one held by m_chosenFile.
bool QRNVersionControl::ChooseMasterFile(bool loadIfMissing) {
  for (;;) {
    char name[260] = "";
    if (!QRNDialog::ShowFileDialog(QRNDialog::GetMainWindow(), "Data\\", QRNDialog::kMasterFileFilter,
                                   "Select the master file to edit", "qdm", nullptr, 0, false, name, sizeof(name),
                                   nullptr)) {
      return false;
    }
    QRNFile* chosen = nullptr;
    if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
      for (QRNFile* file : handler->GetFiles()) {
        // The comparison ignores case, as Windows file names do. There is no break, so the last
        // match in the list is the one taken.
        if (file != nullptr && strcasecmp(file->GetFileName(), name) == 0) chosen = file;
      }
    }
    std::unique_ptr<QRNFile> loaded;
    if (chosen == nullptr && loadIfMissing) {
      loaded = std::make_unique<QRNFile>("Data\\", name, 0, false);
      chosen = loaded.get();
    }
    // A file loaded in this round and then turned down is destroyed here, when loaded goes out of
    // scope before the next dialog.
    if (chosen == nullptr || !chosen->GetStateFlag0()) continue;
    // Ownership has to move to the member before the function returns, or m_file would point to a
    // destroyed file. A file loaded by an earlier choice is freed by this assignment.
    if (loaded != nullptr) m_chosenFile = std::move(loaded);
    m_file = chosen;
    return true;
  }
}

QRNVersionControl::~QRNVersionControl() {
  // The handle is tested as well because a failed ExpandFileMap clears m_open while the master and
  // the working copy are still held.
  if (m_open || m_fileHandle != nullptr) QRNVersionControl::CloseFile();
}

void QRNVersionControl::SetBufferSize(uint32_t bytes) {
  // The buffer size is already part of m_mappedSize once a mapping exists, so a new value can only
  // count for the next MapFile.
  if (m_view != nullptr || m_mappingHandle != nullptr) {
    ReportWarning(WarningCategory::Default, "Attempting to change file buffersize after file is mapped!");
    return;
  }
  m_bufferSize = bytes;
}

// Only forgets the handles and the view; it closes and unmaps nothing, so callers must release
// them first. The buffer size, the file owned by m_chosenFile, the result of the last close and
// the saved byte order are left alone.
void QRNVersionControl::ClearFields() {
  m_file = nullptr;
  m_fileHandle = nullptr;
  m_workHandle = nullptr;
  m_mappingHandle = nullptr;
  m_usedSize = 0;
  m_mappedSize = 0;
  m_view = nullptr;
  m_cursor = m_previous = kNoOffset;
  m_lastWorldRecord = m_lastCellRecord = m_lastTopicRecord = kNoOffset;
  m_openGroups.clear();
  m_masterPath.clear();
  m_workPath.clear();
  m_open = false;
  m_dirty = false;
}

bool QRNVersionControl::OpenFile(QRNFile* file) {
  // The default is taken from m_file before CloseFile runs further down, since closing an open
  // file resets m_file to null.
  if (file == nullptr) file = m_file;
  if (file == nullptr) return false;
  // 1. Already mapped.
  if (m_open && m_file == file && m_view != nullptr) return true;
  // 2. Only with version control on.
  if (!QRNLoadSettings::bUseVersionControl.GetBool()) return false;
  // 3. The reader lets go of the file; a master's header is read afresh.
  CloseFile();
  m_file = file;
  // The exclusive open below would meet a sharing violation from a read handle still held by file,
  // so the reader is closed here and once more after the header has been read.
  file->CloseQRN();
  if (file->GetStateFlag0()) {
    file->LoadHeader();
    file->CloseQRN();
  }
  // 4. Only grouped files at the current version.
  if (!file->HasGroups() && !QRNVersionControlSettings::bAllowNonGroupedVersionControl.GetBool()) {
    ReportWarning(WarningCategory::MasterFile,
                  "Master file %s does not contain form groups. This master file must be upgraded before it can be "
                  "used.",
                  file->GetFileName());
    m_file = nullptr;
    return false;
  }
  // An older or newer version is tolerated only for a user whom CanUserMerge accepts.
  if (file->GetVersion() != QRNFile::kHeaderVersion && !CanUserMerge(EditorStartupState::GetUserName())) {
    ReportWarning(WarningCategory::MasterFile,
                  "Master file %s is not the current version. This master file must be upgraded before it can be "
                  "used.",
                  file->GetFileName());
    m_file = nullptr;
    return false;
  }
  // 5. Exclusively: no other handle and no other process (deletion shared
  // so the finished copy can take the master's name while it is held).
  m_masterPath = file->GetPath();
  HANDLE master = CreateFileA(m_masterPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (master == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
    master = WaitForFileInUse(m_masterPath.c_str());
  }
  if (master == INVALID_HANDLE_VALUE || master == nullptr) {
    // A file still in use and a cancelled wait end without a further warning; other errors are
    // reported with the system's text.
    if (GetLastError() != ERROR_SHARING_VIOLATION && GetLastError() != ERROR_CANCELLED) {
      ReportWarning(WarningCategory::MasterFile, "Cannot open master file \"%s\" for in-place editing:\n%s",
                    m_masterPath.c_str(), VersionControlReports::SystemErrorText().c_str());
    }
    // This resets m_file too, so after a failed open a later OpenFile(nullptr) returns false until
    // a file is named again.
    ClearFields();
    return false;
  }
  m_fileHandle = master;
  // 6. The sparse mark. (Ownership needs nothing more here: the open for
  // writing already proved the file is the user's to change.)
  DWORD returned = 0;
  if (!DeviceIoControl(master, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr)) {
    ReportWarning(WarningCategory::Default, "DeviceIoControl failed to open \"%s\" in QRNVersionControl::OpenFile\n%s",
                  file->GetFileName(), VersionControlReports::SystemErrorText().c_str());
    CloseHandle(master);
    ClearFields();
    return false;
  }
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(master, &size)) {
    CloseHandle(master);
    ClearFields();
    return false;
  }
  // Offsets in the editor are 32 bits wide, so the data plus the spare buffer must stay within
  // 0xFFFFFFFF. With the default buffer of 15,728,640 bytes the largest master accepted has
  // 4,279,238,655 bytes.
  if ((uint64_t(size.QuadPart) >> 32) != 0 || uint64_t(size.QuadPart) + m_bufferSize > 0xFFFFFFFFull) {
    ReportWarning(WarningCategory::Default, "File \"%s\" exceeds maximum file size. Operation canceled.",
                  file->GetFileName());
    CloseHandle(master);
    ClearFields();
    return false;
  }
  // The working copy beside the master: the edits go there, the master's
  // bytes stay until the copy is whole.
  m_workPath = m_masterPath + ".vcedit";
  // CREATE_ALWAYS empties a working copy left behind by an interrupted edit, so the bytes copied
  // next are the whole of its contents.
  HANDLE work = CreateFileA(m_workPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (work == INVALID_HANDLE_VALUE) {
    ReportWarning(WarningCategory::MasterFile, "Cannot create the working copy \"%s\" of master file %s:\n%s",
                  m_workPath.c_str(), file->GetFileName(), VersionControlReports::SystemErrorText().c_str());
    CloseHandle(master);
    ClearFields();
    return false;
  }
  m_workHandle = work;
  const bool copied = CopyHandleContents(master, work, uint64_t(size.QuadPart));
  if (!copied) {
    ReportWarning(WarningCategory::MasterFile, "Cannot copy master file %s for in-place editing:\n%s",
                  file->GetFileName(), VersionControlReports::SystemErrorText().c_str());
  }
  // 7. Map it and check that its structure holds before anything edits it.
  m_usedSize = uint32_t(size.QuadPart);
  // The tests run in this order and stop at the first failure: a partial copy is not mapped, and
  // the structure is read only through a valid view. All three failures share the cleanup below.
  if (!copied || !MapFile() || !CheckStructure(0, m_usedSize)) {
    // The view and the handle go before DeleteFileA because Windows does not delete a file that is
    // still mapped. ClearFields comes last since it empties m_workPath.
    UnmapFile();
    CloseHandle(work);
    DeleteFileA(m_workPath.c_str());
    CloseHandle(master);
    QRNFile* kept = file;
    ClearFields();
    (void)kept;
    return false;
  }
  // Set only after the structure check has passed, because CloseFile takes an open editor with a
  // view as one whose header counts it may write.
  m_open = true;
  m_lastCloseWritten = true;
  // The records the check-ins save for this master come in its byte order.
  m_saveOrderWas = IsByteSwappedSave();
  // Tells CloseFile that there is an order to put back. The CloseFile call at the start of this
  // method has already restored that of an earlier master, so the value remembered is not one set
  // by this editor.
  m_saveOrderSet = true;
  SetByteSwappedSave(Swapped());
  Rewind();
  return true;
}

// Closing the handle lets others open the master, which the hold's share mode otherwise prevents
// for reading and writing. The working copy and its mapping stay as they are, so positions in the
// view remain valid during the scope.
QRNVersionControl::MasterHoldRelease::MasterHoldRelease(QRNVersionControl& editor) : m_editor(editor) {
  if (m_editor.m_fileHandle != nullptr) CloseHandle(m_editor.m_fileHandle);
  m_editor.m_fileHandle = nullptr;
}

QRNVersionControl::MasterHoldRelease::~MasterHoldRelease() {
  // An empty path means that the editor was closed within the scope and there is no master to take
  // again.
  if (m_editor.m_masterPath.empty()) return;
  HANDLE master = CreateFileA(m_editor.m_masterPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  m_editor.m_fileHandle = master != INVALID_HANDLE_VALUE ? master : nullptr;
}

bool QRNVersionControl::MapFile() {
  if (m_view != nullptr || m_mappingHandle != nullptr || m_workHandle == nullptr) return false;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(m_workHandle, &size)) return false;
  // The spare room is added to the working file's size on disk, not to m_usedSize, so
  // ExpandFileMap has to cut the file before it calls this.
  const uint64_t mapped = uint64_t(size.QuadPart) + m_bufferSize;
  if ((uint64_t(size.QuadPart) >> 32) != 0 || mapped > 0xFFFFFFFFull) {
    ReportWarning(WarningCategory::Default, "File \"%s\" exceeds maximum file size. Operation canceled.",
                  m_file != nullptr ? m_file->GetFileName() : "");
    return false;
  }
  m_mappedSize = uint32_t(mapped);
  const char* name = m_file != nullptr ? m_file->GetFileName() : "";
  char mappingName[300];
  std::snprintf(mappingName, sizeof(mappingName), "Local\\%s", name);
  // A mapping larger than its file makes Windows extend the file, so a copy of 100 MB with a 15 MB
  // buffer takes 115 MB on disk until it is cut again.
  m_mappingHandle = CreateFileMappingA(m_workHandle, nullptr, PAGE_READWRITE, 0, m_mappedSize, mappingName);
  char text[1024];
  if (m_mappingHandle == nullptr) {
    std::snprintf(text, sizeof(text),
                  "This operation was not completed because CreateFileMapping failed to open file \"%s\" plus %i MB "
                  "buffer with error:\n%s\n\nExit other applications, restart the Tarnwick, and try again.",
                  name, int(m_bufferSize >> 20), VersionControlReports::SystemErrorText().c_str());
    MessageBoxA(nullptr, text, "Error", MB_OK | MB_TOPMOST | MB_TASKMODAL | MB_ICONERROR);
    ReportSuppressed(text);
    return false;
  }
  // A length of 0 maps everything up to the end of the mapping, that is m_mappedSize bytes.
  m_view = static_cast<uint8_t*>(MapViewOfFile(m_mappingHandle, FILE_MAP_WRITE, 0, 0, 0));
  if (m_view == nullptr) {
    std::snprintf(text, sizeof(text),
                  "This operation was not completed because MapViewOfFile failed to open file \"%s\" plus %i MB "
                  "buffer with error:\n%s\n\nExit other applications, restart the Tarnwick, and try again.",
                  name, int(m_bufferSize >> 20), VersionControlReports::SystemErrorText().c_str());
    MessageBoxA(nullptr, text, "Error", MB_OK | MB_TOPMOST | MB_TASKMODAL | MB_ICONERROR);
    ReportSuppressed(text);
    // Without this the next MapFile would be refused by its first test, which wants no mapping
    // handle left over.
    CloseHandle(m_mappingHandle);
    m_mappingHandle = nullptr;
    return false;
  }
  return true;
}

// Each part is released only if it exists, so cleanup can call this whichever step of the mapping
// failed. Pointers into the view are invalid afterwards; offsets are not.
void QRNVersionControl::UnmapFile() {
  if (m_view != nullptr) {
    FlushViewOfFile(m_view, 0);
    UnmapViewOfFile(m_view);
    m_view = nullptr;
  }
  if (m_mappingHandle != nullptr) {
    CloseHandle(m_mappingHandle);
    m_mappingHandle = nullptr;
  }
}

// Makes room by cutting the working file to the used size and mapping it again. With a 15 MB
// buffer and 110 MB used in a 115 MB mapping, the file is cut to 110 MB and mapped at 125 MB. The
// view may land at another address, so callers must work out their pointers again from offsets.
bool QRNVersionControl::ExpandFileMap() {
  if (m_workHandle != nullptr && m_file == nullptr) return false;
  if (m_workHandle == nullptr) return false;
  PrintProgramFlow("Attempting to expand file map...");
  // Offsets survive the remap as they are; the open groups too.
  UnmapFile();
  LARGE_INTEGER end = {};
  end.QuadPart = m_usedSize;
  SetFilePointerEx(m_workHandle, end, nullptr, FILE_BEGIN);
  // Windows refuses to shorten a file below a mapped section, which is why UnmapFile has to come
  // first. Without the cut the old spare room would be counted as data and a second buffer added
  // behind it.
  SetEndOfFile(m_workHandle);
  const bool mapped = MapFile();
  PrintProgramFlow(mapped && m_view != nullptr ? "...success." : "...failed.");
  if (!mapped) m_open = false;  // nothing further may edit; the master stays as it was
  return mapped;
}

void QRNVersionControl::CloseFile() {
  // Done before the early return, so the byte order is restored on every way out; clearing the
  // flag keeps a second close from setting it again.
  if (m_saveOrderSet) SetByteSwappedSave(m_saveOrderWas);
  m_saveOrderSet = false;
  // With nothing held, m_file is kept, so a file named by the constructor or by ChooseMasterFile
  // is still there for OpenFile(nullptr).
  if (m_fileHandle == nullptr && m_workHandle == nullptr && m_view == nullptr) {
    if (m_file != nullptr) m_file->CloseQRN();
    m_open = false;
    return;
  }
  QRNFile* file = m_file;
  // Worked out before UnmapFile sets m_view to null. It is false after a failed expansion, and the
  // working copy is then thrown away instead of replacing the master.
  const bool usable = m_open && m_view != nullptr;
  if (usable) {
    WriteRecordCount();
    WriteNextObjectID();
  }
  UnmapFile();
  bool written = true;
  // Without edits the master is not replaced; the working copy is simply deleted below.
  if (usable && m_dirty) {
    // The copy is cut to the used size and on disk before it takes the master's name.
    LARGE_INTEGER end = {};
    end.QuadPart = m_usedSize;
    // The file still has its mapped length, so the cut removes the spare buffer that would
    // otherwise end up in the master. Each step runs only if the one before succeeded, and a
    // failure also rules out the rename.
    written = SetFilePointerEx(m_workHandle, end, nullptr, FILE_BEGIN) && SetEndOfFile(m_workHandle) &&
              FlushFileBuffers(m_workHandle);
    CloseHandle(m_workHandle);
    m_workHandle = nullptr;
    // The master's handle stays open across the rename, which its FILE_SHARE_DELETE mode permits,
    // so the hold is not given up before the new file is in place.
    written = written && MoveFileExA(m_workPath.c_str(), m_masterPath.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!written) {
      ReportWarning(WarningCategory::MasterFile,
                    "The changes to master file %s could not be written:\n%s\nThe master file was left as it was.",
                    file != nullptr ? file->GetFileName() : m_masterPath.c_str(), VersionControlReports::SystemErrorText().c_str());
    }
  }
  if (m_workHandle != nullptr) CloseHandle(m_workHandle);
  m_workHandle = nullptr;
  // After a successful rename no file of this name is left and the call has no effect; in the
  // other cases it removes the unused copy.
  if (!m_workPath.empty()) DeleteFileA(m_workPath.c_str());
  if (m_fileHandle != nullptr) CloseHandle(m_fileHandle);
  m_fileHandle = nullptr;
  if (file != nullptr) file->CloseQRN();
  m_lastCloseWritten = written;
  const uint32_t bufferSize = m_bufferSize;
  ClearFields();
  m_bufferSize = bufferSize;
}
