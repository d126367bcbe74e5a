#pragma once
// The render window's duplicate command (40185) and the editor services the
// references call when they are checked out, moved or copied (the Cell View
// repaint, the render window's scene update and light-update bit). UI thread.

#include <cstdint>
#include <string>
#include <unordered_map>

class QRNObjectREFR;
class VLTRenderWindow;
struct QRNPoint3;

// Copies every selected reference in place (QRNObjectREFR::CreateCopy) into
// its cell, makes the copies point at each other where their sources did,
// and selects the copies instead. The number of copies made.
uint32_t DuplicateRenderWindowSelection(VLTRenderWindow& window);
// The editor ID of a copy of a form named editorID: the digits ending it
// (never its first character) are cut off and counted on from, and the
// first "%s%03d" that no form has is taken (Rock -> Rock001, Lamp12 ->
// Lamp013, Rock0999 -> Rock1000). Empty for an empty ID; at most 259 bytes.
// During one paste names are only taken, never freed: counted, when given,
// holds per prefix the last number taken so far, and the search resumes there.
std::string NextFreeDuplicateEditorID(const char* editorID,
                                      std::unordered_map<std::string, uint64_t>* counted = nullptr);
// A copy of source (a reference with a base object; else null) at its
// position + offset, added to the cell there (made and loaded when it did
// not exist), named by NextFreeDuplicateEditorID, persistent, initially
// disabled and tagged with the location ref type as the source is. The cell
// holds the copy.
QRNObjectREFR* DuplicateReferenceWithOffset(QRNObjectREFR& source, const QRNPoint3& offset,
                                            std::unordered_map<std::string, uint64_t>* counted = nullptr);
// Installs the reference services with the form model (start-up).
void InstallReferenceEditorServices();
