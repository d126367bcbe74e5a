/*
 * Keeps one shared reference in s_scratch and lends it out through ConditionScratchScope, which
 * makes and drops its own when there is none. A scope copies the pointer when it is constructed,
 * so the shared reference must not be replaced or destroyed while a scope that borrowed it is
 * alive.
 */
#include "QRNShared/QRNForms/Dialogue/ConditionScratchReference.h"

#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

QRNObjectREFR* s_scratch = nullptr;

QRNObjectREFR* MakeReference() {
  // The reference takes no form ID: made while a load validates its forms,
  // it would move the file's next ID on and change the saved header.
  FormThreadMarks& marks = FormThreadMarks::Get();
  // The old value is saved and put back, not just cleared, because the mark may already be set
  // when a load is under way.
  const bool constructing = marks.m_constructingFromRecord;
  marks.m_constructingFromRecord = true;
  auto* reference = new QRNObjectREFR();
  marks.m_constructingFromRecord = constructing;
  // This is the count that DropReference gives up.
  reference->IncRefCount();
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  reference->MakeTemporary();
  return reference;
}

void DropReference(QRNObjectREFR* reference) {
  if (reference == nullptr) return;
  // The handle and the base object go first, because releasing the count may free the reference.
  reference->DestroyHandle();
  reference->SetBaseObject(nullptr);
  reference->DecRefCount();
}

}  // namespace

QRNObjectREFR* CreateConditionScratchReference() {
  DestroyConditionScratchReference();
  s_scratch = MakeReference();
  return s_scratch;
}

void DestroyConditionScratchReference() {
  DropReference(s_scratch);
  s_scratch = nullptr;
}

QRNObjectREFR* GetConditionScratchReference() { return s_scratch; }

ConditionScratchScope::ConditionScratchScope() : m_reference(s_scratch) {
  if (m_reference == nullptr) {
    m_reference = MakeReference();
    m_owned = true;
  } else {
    // Remembered so that nested scopes unwind: if an inner scope sets base B over A, its end gives
    // A back to the outer scope.
    m_previousBase = m_reference->GetBaseObject();
  }
}

ConditionScratchScope::~ConditionScratchScope() {
  if (m_owned) {
    DropReference(m_reference);
  } else {
    m_reference->SetBaseObject(m_previousBase);
  }
}

void ConditionScratchScope::SetBase(QRNForm* base) { m_reference->SetBaseObject(base); }
