#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"
#include "QRNShared/QRNForms/QRNKeptRecordStore.h"

QRNPlaceholderForm::QRNPlaceholderForm(uint8_t formType) { SetFormType(formType); }

QRNPlaceholderForm::~QRNPlaceholderForm() {
  // From the last to the first: each child takes itself out of the list.
  while (m_children.GetSize() > 0) {
    QRNPlaceholderForm* child = m_children[m_children.GetSize() - 1];
    m_children.RemoveRange(m_children.GetSize() - 1, 1);
    child->m_groupParent = nullptr;
    delete child;
  }
  if (auto* parent = dynamic_cast<QRNPlaceholderForm*>(m_groupParent)) {
    const uint32_t index = parent->m_children.IndexOf(this);
    if (index != QXTArrayBase::kInvalidIndex) parent->m_children.RemoveRange(index, 1);
  }
}

void QRNPlaceholderForm::AddChildRecord(QRNPlaceholderForm* child) {
  if (child == nullptr || child == this || m_children.Contains(child)) return;
  child->m_groupParent = this;
  m_children.Add(child);
}

// ---- Factories -------------------------------------------------------------------

QRNPlaceholderFormFactory::QRNPlaceholderFormFactory(uint8_t formType)
    : IFormFactory(formType < kFormTypeCount ? kFormFactoryDescriptions[formType].displayName : nullptr),
      m_formType(formType) {
  SetFormFactory(formType, this);
}

QRNPlaceholderFormFactory::~QRNPlaceholderFormFactory() { ClearFormFactory(m_formType); }

QRNForm* QRNPlaceholderFormFactory::Create() {
  // Bound objects are kept as read too, but references can take them as their base.
  if (QRNBoundObject::IsBoundObjectType(m_formType)) return new QRNKeptBoundObject(m_formType);
  return new QRNPlaceholderForm(m_formType);
}

bool QRNPlaceholderFormFactory::IsListed() const {
  return m_formType < kFormTypeCount && kFormFactoryDescriptions[m_formType].category != kObjectCategoryNotListed;
}

const char* QRNPlaceholderFormFactory::GetObjectName() const { return IsListed() ? m_name : nullptr; }

uint32_t QRNPlaceholderFormFactory::GetObjectCategory() const {
  return IsListed() ? kFormFactoryDescriptions[m_formType].category : kObjectCategoryNotListed;
}

uint32_t QRNPlaceholderFormFactory::GetObjectCategoryGroup() const {
  return IsListed() ? kFormFactoryDescriptions[m_formType].group : kObjectCategoryGroupNone;
}

void* QRNPlaceholderForm::operator new(size_t size) {
  // A size that is no multiple of 16 belongs to a class aligned to 8 at most
  // (a size is a multiple of its class's alignment): 8 is enough for it.
  if (size <= QRNKeptRecordStore::kLargestBlock) {
    if (void* block = QRNKeptRecordStore::Allocate(uint32_t(size), size % 16 == 0 ? 16 : 8)) return block;
  }
  return ::operator new(size);
}

void QRNPlaceholderForm::operator delete(void* block) {
  if (!QRNKeptRecordStore::FreeIfStored(block)) ::operator delete(block);
}
