#pragma once
// What the editor's windows hear of the forms the data handler files: the
// open Cell View refills its worldspace list when a worldspace is added, and
// the Object Windows add a listed form's folder and refresh its category.
// Installed once by RegisterEditorDialogs. UI thread only.

void InstallFormAddedNotices();
