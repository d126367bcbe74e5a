/*
 * Works out the nested groups that a form's record sits in, outermost first, and answers questions
 * about that path. ChainOf picks the path from the form's kind: cells through AppendCell, children
 * of a cell below their cell's path, topic infos below their topic's, and the rest in one
 * top-level group. Push adds each level as a group header. The membership tests and FillNext then
 * compare only group type and label, so stamps never affect a match.
 */
#include "QRNShared/FileIO/QRNGroupChain.h"

#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

constexpr uint32_t kWorldChildren = 1;
constexpr uint32_t kInteriorBlock = 2;
constexpr uint32_t kInteriorSubBlock = 3;
constexpr uint32_t kExteriorBlock = 4;
constexpr uint32_t kExteriorSubBlock = 5;
constexpr uint32_t kCellChildren = 6;
constexpr uint32_t kTopicChildren = 7;
constexpr uint32_t kPersistentChildren = 8;
constexpr uint32_t kTemporaryChildren = 9;

// The current user's stamp goes on each group only where the chain's groups
// are written; a membership test leaves them 0.
void Push(QRNGroupChain& chain, uint32_t type, uint32_t label, bool stamped) {
  // A push beyond kMaxDepth is dropped silently. The longest path built here has six levels: a
  // temporary child of an exterior cell.
  if (chain.m_count >= QRNGroupChain::kMaxDepth) return;
  QRNRecordHeader& group = chain.m_groups[chain.m_count++];
  group = QRNRecordHeader();
  group.m_signature = QRNRecordHeader::kGroupSignature;
  // A group header reuses the record fields: the label goes in the flags and the group type in the
  // form ID.
  group.m_flags = label;
  group.m_formID = type;
  group.m_stamp = stamped ? GetCurrentUserGroupStamp() : 0;
}

void AppendCell(QRNGroupChain& chain, const QRNObjectCELL* cell, bool stamped) {
  const uint32_t index = cell->GetFormID() & 0xFFFFFF;
  const QRNWorldSpace* world = cell->GetWorldSpace();
  // A cell without a world is filed as interior. Blocks come from the decimal digits of the low 24
  // bits of its form ID: index 291 gives block 1 (last digit) and sub-block 9 (tens digit).
  if (cell->IsInterior() || world == nullptr) {
    Push(chain, 0, GetFormTypeSignature(kFormTypeCELL), stamped);
    Push(chain, kInteriorBlock, index % 10, stamped);
    Push(chain, kInteriorSubBlock, (index % 100) / 10, stamped);
    return;
  }
  Push(chain, 0, GetFormTypeSignature(kFormTypeWRLD), stamped);
  Push(chain, kWorldChildren, world->GetFormID(), stamped);
  if ((cell->GetFlags() & QRNForm::kFlagPersistent) != 0) return;  // the persistent cell stands in the world's children
  Push(chain, kExteriorBlock, QRNGroupChain::ExteriorBlockLabel(cell->GetGridX(), cell->GetGridY(), 5), stamped);
  Push(chain, kExteriorSubBlock, cell->GetBlockLabel(), stamped);
}

QRNGroupChain ChainOf(const QRNForm* form, bool stamped);

}  // namespace

uint32_t QRNGroupChain::ExteriorBlockLabel(int32_t x, int32_t y, int shift) {
  // X fills the high half and Y the low half. The 16-bit casts keep a negative Y from spilling its
  // sign into X: x = -1, y = 37, shift 5 gives 0xFFFF0001.
  return (uint32_t(uint16_t(x >> shift)) << 16) | uint16_t(y >> shift);
}

QRNGroupChain QRNGroupChain::Of(const QRNForm* form) { return ChainOf(form, true); }

namespace {

QRNGroupChain ChainOf(const QRNForm* form, bool stamped) {
  QRNGroupChain chain;
  if (form == nullptr) return chain;
  const uint8_t type = form->GetFormTypeByte();
  if (type == kFormTypeCELL) {
    if (const auto* cell = dynamic_cast<const QRNObjectCELL*>(form)) {
      AppendCell(chain, cell, stamped);
      return chain;
    }
  }
  if (const QRNObjectCELL* cell = QRNObjectCELL::GetCellOfChild(form)) {
    AppendCell(chain, cell, stamped);
    // The persistent flag counts only on references; other children of a cell go to the temporary
    // group whatever their flags.
    const bool persistent =
        form->AsReferenceConst() != nullptr && (form->GetFlags() & QRNForm::kFlagPersistent) != 0;
    Push(chain, kCellChildren, cell->GetFormID(), stamped);
    Push(chain, persistent ? kPersistentChildren : kTemporaryChildren, cell->GetFormID(), stamped);
    return chain;
  }
  if (type == kFormTypeINFO) {
    const auto* info = dynamic_cast<const QRNTopicInfo*>(form);
    // An info without an owner topic falls through to a top-level group of its own type.
    if (const QRNForm* topic = info != nullptr ? info->GetOwnerTopic() : nullptr) {
      chain = ChainOf(topic, stamped);
      Push(chain, kTopicChildren, topic->GetFormID(), stamped);
      return chain;
    }
  }
  Push(chain, 0, GetFormTypeSignature(form->GetFormType()), stamped);
  return chain;
}

}  // namespace

bool QRNGroupChain::Holds(const QRNRecordHeader* group) const {
  if (group == nullptr || !group->IsGroup()) return false;
  for (uint32_t i = 0; i < m_count; ++i) {
    if (m_groups[i].GetGroupType() == group->GetGroupType() && m_groups[i].GetGroupLabel() == group->GetGroupLabel()) {
      return true;
    }
  }
  return false;
}

bool QRNGroupChain::HoldsDirectly(const QRNRecordHeader* group) const {
  if (group == nullptr || !group->IsGroup() || m_count == 0) return false;
  // Only the innermost group counts here, while Holds accepts any level.
  const QRNRecordHeader& inner = m_groups[m_count - 1];
  return inner.GetGroupType() == group->GetGroupType() && inner.GetGroupLabel() == group->GetGroupLabel();
}

void QRNGroupChain::FillNext(QRNRecordHeader* header) const {
  if (header == nullptr) return;
  // A header that is not a group starts the walk at the outermost level. A group yields the one
  // nested in it, and the innermost group, or one outside the chain, yields a blank header.
  if (!header->IsGroup()) {
    *header = m_count > 0 ? m_groups[0] : QRNRecordHeader();
    return;
  }
  for (uint32_t i = 0; i < m_count; ++i) {
    if (m_groups[i].GetGroupType() == header->GetGroupType() && m_groups[i].GetGroupLabel() == header->GetGroupLabel()) {
      *header = i + 1 < m_count ? m_groups[i + 1] : QRNRecordHeader();
      return;
    }
  }
  *header = QRNRecordHeader();
}

bool QRNGroupChain::FormIsInGroup(const QRNForm* form, const QRNRecordHeader* group, bool anywhere) {
  // A null form gives an empty chain, so both tests return false.
  const QRNGroupChain chain = ChainOf(form, false);
  return anywhere ? chain.Holds(group) : chain.HoldsDirectly(group);
}

void QRNGroupChain::FillGroupAfter(const QRNForm* form, QRNRecordHeader* header, const QRNRecordHeader* parent) {
  if (header == nullptr) return;
  *header = parent != nullptr ? *parent : QRNRecordHeader();
  Of(form).FillNext(header);
}
