#pragma once
// A data handler with its built-in forms and interior cells to place
// references in, for the tests of editing, copying and duplicating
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

  ReferenceEditingWorld() {
    handler->CreateDefaultObjects();
    cell = handler->NewInteriorCell("EditingHall");
  }

  QRNForm* Base(const char* editorID, uint8_t type = kFormTypeSTAT) {
    auto* base = new QRNBoundObject(type);
    base->SetFormID(nextID++, false);
    base->SetEditorID(editorID);
    handler->AddForm(base);
    return base;
  }

  QRNObjectREFR* Place(QRNForm* base, const QRNPoint3& position = {}, QRNObjectCELL* into = nullptr) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(nextID++, false);
    reference->SetBaseObject(base);
    reference->SetPosition(position);
    (into != nullptr ? into : cell)->AddReference(reference);
    return reference;
  }
  QRNObjectREFR* Place(BuiltInForm base, const QRNPoint3& position = {}) {
    return Place(QRNBuiltInForms::Get(base), position);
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
