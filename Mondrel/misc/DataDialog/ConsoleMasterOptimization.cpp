#include "Mondrel/misc/DataDialog/ConsoleMasterOptimization.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr const char* kConfirmText =
    "You have chosen to create a version of the current QDM file optimized for XBox loading. This operation cannot "
    "be undone. \n\nDo you wish to continue?\n";

struct MasterNames {
  std::string master;  // the master's own path
  std::string orig;    // "%sORIG.qdm"
  std::string endian;  // "%sENDIAN.qdm"
};

MasterNames NamesOf(const QRNFile* file) {
  const std::string folder = file->GetFolder();
  std::string stem = file->GetFileName();
  const size_t dot = stem.rfind('.');
  if (dot != std::string::npos) stem.resize(dot);
  return {folder + file->GetFileName(), folder + stem + "ORIG.qdm", folder + stem + "ENDIAN.qdm"};
}

// The outcome of a step: a box with a window; without one (a batch run)
// the log says it instead, so a failure is never silent.
void Box(HWND window, const char* text, const char* caption, UINT icon = 0) {
  if (window != nullptr) {
    MessageBoxA(window, text, caption, MB_OK | icon);
  } else {
    ReportWarning(WarningCategory::MasterFile, "%s", text);
  }
}

// A failure of the renames: logged, and shown with a window.
void ReportFailure(HWND window, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ReportFailure(HWND window, const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  if (window != nullptr) ReportWarning(WarningCategory::MasterFile, "%s", text);
  Box(window, text, "Failure", MB_ICONWARNING);
}

// Whether the file under the master's name is in the other byte order: the
// converted copy that an interrupted run left there.
bool HoldsConvertedCopy(const QRNFile* file) {
  QRNFile probe(file->GetFolder(), file->GetFileName(), 0, false);
  if (!probe.OpenQRN(false, false)) return false;
  const bool converted = !probe.IsNativeByteOrder();
  probe.CloseQRN();
  return converted;
}

// Puts a master that an interrupted run left under the ORIG name back under
// its own name. False (reported) when the master cannot be made whole here.
bool RecoverInterruptedRun(HWND window, const QRNFile* file, const MasterNames& names, MasterFileMover& mover) {
  if (!mover.Exists(names.master.c_str())) {
    if (!mover.Exists(names.orig.c_str())) {
      ReportFailure(window, "The master file '%s' cannot be found.", names.master.c_str());
      return false;
    }
    if (!mover.Move(names.orig.c_str(), names.master.c_str())) {
      ReportFailure(window, "The master file is at '%s' and could not be moved back to '%s'.", names.orig.c_str(),
                    names.master.c_str());
      return false;
    }
    return true;
  }
  if (!mover.Exists(names.orig.c_str()) || !HoldsConvertedCopy(file)) return true;
  // The master's name holds the converted copy and ORIG the master itself.
  if (mover.Exists(names.endian.c_str()) || !mover.Move(names.master.c_str(), names.endian.c_str())) {
    ReportFailure(window, "'%s' holds a converted copy and the master file is at '%s'; they could not be swapped back.",
                  names.master.c_str(), names.orig.c_str());
    return false;
  }
  if (!mover.Move(names.orig.c_str(), names.master.c_str())) {
    ReportFailure(window, "The master file is at '%s' and could not be moved back to '%s'.", names.orig.c_str(),
                  names.master.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool MasterFileMover::Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool MasterFileMover::Move(const char* from, const char* to) { return MoveFileA(from, to) != FALSE; }

bool MasterFileMover::Remove(const char* path) { return DeleteFileA(path) != FALSE; }

bool OptimizeMasterFileForConsole(HWND window, QRNFile* file, QRNVersionControl& editor, MasterFileMover& mover) {
  if (file == nullptr) return false;
  // The copies are read through the in-place editor, which needs version control.
  if (!QRNLoadSettings::bUseVersionControl.GetBool()) {
    Box(window, "Version control is off (bUseVersionControl): the master file cannot be opened for the console copies.",
        "Failure");
    return false;
  }
  // Confirm.
  if (window != nullptr &&
      MessageBoxA(window, kConfirmText, "Confirm QDM Conversion.", MB_YESNO | MB_TOPMOST | MB_TASKMODAL) != IDYES) {
    return false;
  }
  // The references keep only the persistence they need, written with every
  // worldspace's offset array into the first file of the load order.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->MinimizeRefPersistence();
  // The three names; a master left under the ORIG name is put back first.
  const MasterNames names = NamesOf(file);
  if (!RecoverInterruptedRun(window, file, names, mover)) return false;
  // An existing converted copy may be reused.
  bool reuse = false;
  if (window != nullptr && mover.Exists(names.endian.c_str())) {
    const int answer = MessageBoxA(window,
                                   "An endian converted copy of the QDM has been found locally. Do you wish to reuse "
                                   "this file? No will recreate this file based on the current QDM.",
                                   "Use Existing File?", MB_YESNOCANCEL);
    if (answer == IDCANCEL) return false;
    reuse = answer == IDYES;
  }
  // Convert the master to the other byte order.
  if (!reuse) {
    const bool converted = editor.OpenFile(file) && editor.ConvertByteOrder();
    editor.CloseFile();
    file->CloseQRN();
    if (!converted || !mover.Exists(names.endian.c_str())) {
      Box(window, "Endian operation failed for unknown reason.", "Failure");
      return false;
    }
  }
  // The converted copy takes the master's name; the master waits under ORIG.
  if (mover.Exists(names.orig.c_str()) && !mover.Remove(names.orig.c_str())) {
    ReportFailure(window, "Could not delete '%s'; the master file '%s' is unchanged.", names.orig.c_str(),
                  names.master.c_str());
    return false;
  }
  if (!mover.Move(names.master.c_str(), names.orig.c_str())) {
    ReportFailure(window, "Could not move '%s' to '%s'; the master file is unchanged.", names.master.c_str(),
                  names.orig.c_str());
    return false;
  }
  if (!mover.Move(names.endian.c_str(), names.master.c_str())) {
    if (!mover.Move(names.orig.c_str(), names.master.c_str())) {
      ReportFailure(window, "Could not move '%s' to '%s'; the master file is at '%s'.", names.endian.c_str(),
                    names.master.c_str(), names.orig.c_str());
    } else {
      ReportFailure(window, "Could not move '%s' to '%s'; the master file is unchanged.", names.endian.c_str(),
                    names.master.c_str());
    }
    return false;
  }
  // Optimise the converted file.
  const bool optimized = editor.OpenFile(file) && editor.CreateOptimizedCopy();
  editor.CloseFile();
  file->CloseQRN();
  if (optimized) {
    Box(window, "New file created.", "Success");
  } else {
    Box(window, "Optimize Operation failed for unknown reason.", "Failure");
  }
  // Back: the converted copy to ENDIAN, the master to its own name.
  if (!mover.Move(names.master.c_str(), names.endian.c_str())) {
    // The converted copy can be made again; the master's name cannot wait.
    if (!mover.Remove(names.master.c_str()) || !mover.Move(names.orig.c_str(), names.master.c_str())) {
      ReportFailure(window, "Could not move '%s' back to '%s'; the master file is at '%s'.", names.master.c_str(),
                    names.endian.c_str(), names.orig.c_str());
    } else {
      ReportFailure(window, "Could not move '%s' back to '%s'; the converted copy was deleted.", names.master.c_str(),
                    names.endian.c_str());
    }
    return false;
  }
  if (!mover.Move(names.orig.c_str(), names.master.c_str())) {
    ReportFailure(window, "Could not move '%s' back to '%s'; the master file is at '%s'.", names.orig.c_str(),
                  names.master.c_str(), names.orig.c_str());
    return false;
  }
  return optimized;
}

bool OptimizeMasterFileForConsole(HWND window, QRNFile* file) {
  QRNVersionControl editor(file);
  MasterFileMover mover;
  return OptimizeMasterFileForConsole(window, file, editor, mover);
}
