#pragma once
// The target of a text export chosen by the user. The engine's write mode
// updates a file in place, so an earlier, longer file would keep its tail
// after a shorter export: the old file is removed before the export opens it.

// Removes a previous file at path (missing is fine). False, with the DEFAULT
// warning "Unable to create file \"%s\"." naming the path, when an existing
// file cannot be removed. UI thread.
bool ClearExportFileTarget(const char* path);
