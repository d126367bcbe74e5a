#pragma once
// The optimisation of a master file for console loading (the file-details
// window's Ctrl+Shift+O and the batch switch "-OptimizeMasterFile"): the
// references' persistence is minimised in the first master, then the
// master is converted to the other byte order beside itself ("%sENDIAN.qdm"),
// swapped in under the master's name while the version-control editor
// writes the optimised copy ("%sOPT.qdm"), and swapped back, so the master
// ends unchanged and the converted copy stays for the next run.
// UI thread only.

#include "Platform/Win32/Win32.h"

class QRNFile;
class QRNVersionControl;

// The file moves of the optimisation; the program's own works on the disk.
class MasterFileMover {
 public:
  MasterFileMover() = default;
  virtual ~MasterFileMover() = default;
  MasterFileMover(const MasterFileMover&) = delete;
  MasterFileMover& operator=(const MasterFileMover&) = delete;

  virtual bool Exists(const char* path);
  // Renames from to to; false when to exists or the rename fails.
  virtual bool Move(const char* from, const char* to);
  virtual bool Remove(const char* path);
};

// Runs the optimisation of file. With a window it asks first and shows its
// result boxes; without one (the batch runner) it asks nothing and only
// logs. Every rename is checked: a failed one puts back what was moved and
// names the files. True when the optimised copy was written and the master
// is back under its own name.
bool OptimizeMasterFileForConsole(HWND window, QRNFile* file, QRNVersionControl& editor, MasterFileMover& mover);
// The same with the program's editor and the disk.
bool OptimizeMasterFileForConsole(HWND window, QRNFile* file);
