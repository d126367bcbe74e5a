#pragma once
// The file of a text export chosen by the user. The engine's write mode
// updates a file in place, so an earlier, longer file would keep its tail
// after a shorter export: the old file is removed before the export opens it.

#include <memory>
#include <string>

class QXFile;

// The file at path opened for writing from empty, with a 10,240-byte buffer.
// Null, with the DEFAULT warning "Unable to create file \"%s\"." naming the
// path, when an old file cannot be removed or the file cannot be opened.
// The caller owns the file (closed when destroyed). UI thread.
std::unique_ptr<QXFile> OpenExportTextFile(const char* path);

// Whether a name (an editor ID) can name a file inside an export folder: not
// empty, no path separator, no ':' and no "..".
bool IsPlainExportFileName(const char* name);
// Appends the whole file at path, of any length, to out (bytes as they
// stand); false when it cannot be opened.
bool ReadWholeTextFile(const char* path, std::string& out);
