#pragma once
// The state all forms share (internal to the form base): created by the
// first live form and freed with the last one.

#include <cstdint>

#include "QRNShared/QRNForms/QRNEditorIDMap.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTHashMap.h"
#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXFixedString.h"

struct QRNFormSharedState {
  static constexpr uint32_t kFormIDMapCapacity = 1u << 18;
  static constexpr uint32_t kEditorIDMapCapacity = 1u << 17;
  static constexpr uint32_t kAlteredFormsCapacity = 32;
  static constexpr uint32_t kUsageMapBuckets = 101;

  using FormIDMap = QXTScatterTable<uint32_t, QRNForm*>;
  using EditorIDMap = QRNEditorIDMap;
  using UsageMap = QXTHashMap<QRNForm*, QRNFormList*>;

  static void Create();
  static void Destroy();
  // Runs the form-type table check once per process.
  static void EnsureFormTypeTableChecked();

  static inline uint32_t s_liveForms = 0;
  static inline FormIDMap* s_formIDMap = nullptr;
  static inline EditorIDMap* s_editorIDMap = nullptr;
  static inline QRNFormList* s_alteredForms = nullptr;
  // How many times a form joined the altered forms: a save sees forms its pre-processing made.
  static inline uint64_t s_alteredFormsAdded = 0;
  static inline UsageMap* s_usageMap = nullptr;
  static inline bool s_formTypeTableChecked = false;
  // Taken form-ID first when both are needed.
  static inline QXReadWriteLock s_formIDLock;
  static inline QXReadWriteLock s_editorIDLock;
};
