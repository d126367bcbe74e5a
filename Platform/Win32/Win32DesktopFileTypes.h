#pragma once
// The shell's file associations on a Linux desktop: the program becomes the
// handler of its file types through an XDG desktop entry and a shared
// MIME-info package in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share), the desktop's counterpart of the HKEY_CLASSES_ROOT keys.

#include <string>
#include <vector>

// One file type: its extension (".qdm"), its MIME type
// ("application/x-vlt-master") and its description (UTF-8).
struct Win32DesktopFileType {
  std::string extension;
  std::string mimeType;
  std::string description;
};

// Writes applications/<id>.desktop (opening a file with executable, an
// absolute path) and mime/packages/<id>.xml under the user's data folder,
// then runs update-mime-database and update-desktop-database on those
// folders when they are installed. A file that already holds the same text
// is left alone, and the caches are updated only when something was written.
// False when a file cannot be written or the id, name, executable or a type
// holds characters neither file can carry (control characters, an id or
// type with blanks). UI thread; it waits for the two tools (a few seconds at most).
bool Win32RegisterDesktopFileTypes(const std::string& id, const std::string& name, const std::string& executable,
                                   const std::vector<Win32DesktopFileType>& types);

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; empty when neither is known.
std::string Win32UserDataFolder();
