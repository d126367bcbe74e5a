#pragma once
// ExtraEditorRef3DData (extra type 74): two counted scene nodes of a
// reference in the editor: its loaded 3D and a second editor node. Deleting
// the extra detaches each node from its parent before dropping its count.
// Two extras never count as different.

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

class ExtraEditorRef3DData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraEditorRef3DData;
  ExtraEditorRef3DData() : QXExtraData(kExtraEditorRef3DData) {}
  ~ExtraEditorRef3DData() override {
    Detach(m_3D);
    Detach(m_editorNode);
  }
  NiPointer<NiAVObject> m_3D;
  NiPointer<NiAVObject> m_editorNode;

 private:
  static void Detach(NiPointer<NiAVObject>& node) {
    if (node != nullptr && node->GetParent() != nullptr) node->GetParent()->DetachChild(node);
    node = nullptr;
  }
};
