#pragma once
// A data handler with its built-in forms and interior cells to place
// references in, for the tests of editing, copying, duplicating and deleting
// references. The handler releases every placed reference when it clears.

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

struct ReferenceEditingWorld {
  DataFolderScope data;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  QRNObjectCELL* cell = nullptr;
  uint32_t nextID = 0x7000;

  // cellName: the editor ID of the interior cell references go into.
  explicit ReferenceEditingWorld(const char* cellName = "EditingHall") {
    handler->CreateDefaultObjects();
    cell = handler->NewInteriorCell(cellName);
  }

  QRNForm* Base(const char* editorID, uint8_t type = kFormTypeSTAT) {
    auto* base = new QRNBoundObject(type);
    base->SetFormID(nextID++, false);
    base->SetEditorID(editorID);
    handler->AddForm(base);
    return base;
  }

  // editorID: null leaves the reference without one.
  QRNObjectREFR* Place(QRNForm* base, const QRNPoint3& position = {}, QRNObjectCELL* into = nullptr,
                       const char* editorID = nullptr) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(nextID++, false);
    reference->SetBaseObject(base);
    if (editorID != nullptr) reference->SetEditorID(editorID);
    reference->SetPosition(position);
    (into != nullptr ? into : cell)->AddReference(reference);
    return reference;
  }
  QRNObjectREFR* Place(BuiltInForm base, const QRNPoint3& position = {}) {
    return Place(QRNBuiltInForms::Get(base), position);
  }
  // A reference with an editor ID at the origin of the world's cell.
  QRNObjectREFR* Place(QRNForm* base, const char* editorID) { return Place(base, {}, nullptr, editorID); }
  QRNObjectREFR* Place(BuiltInForm base, const char* editorID) {
    return Place(QRNBuiltInForms::Get(base), editorID);
  }

  // Puts a copy made outside any cell into the cell.
  QRNObjectREFR* Keep(QRNObjectREFR* copy) {
    cell->AddReference(copy);
    return copy;
  }

  // The working copy the dialog framework makes of a reference.
  static QRNObjectREFR* MakeWorkingCopy(QRNObjectREFR* reference) {
    auto* copy = new QRNObjectREFR();
    copy->MakeTemporary();
    copy->CopyForm(reference);
    return copy;
  }
  // What the framework does when the dialog goes: the copy leaves its cell and is released.
  static void DiscardWorkingCopy(QRNObjectREFR* copy) {
    if (QRNObjectCELL* holder = copy->GetParentCell()) holder->RemoveReference(copy);
    QRNObjectREFR::Release(copy);
  }
};

inline uint32_t HandleValue(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle.GetValue();
}
