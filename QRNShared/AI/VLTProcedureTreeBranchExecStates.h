#pragma once
// The exec states of the branch items: one current child for Sequence,
// Stacked and Random (VLTProcedureTreeOneChildExecState), a list of running
// children for Simultaneous. Child states are owned and freed through
// DestroyExecState. UI thread.

#include "QRNShared/AI/IProcedureTreeExecState.h"
#include "QRNShared/AI/VLTTypedItem.h"
#include "QXCore/QXTArray.h"

#include <cstdint>

class VLTProcedureTreeOneChildExecState : public IProcedureTreeExecState {
 public:
  ~VLTProcedureTreeOneChildExecState() override;

  // Passed on to the child (nothing or null without one).
  void RuntimeNotify(uint32_t value) override;
  const TopicOrSubtype* GetTopicOrSubtype() const override;
  const IAIWorldLocation* GetLocation() const override;
  // Destroys the child; the current index stays.
  void Clear() override;
  virtual uint32_t GetCurrentChildIndex() const = 0;

  IProcedureTreeExecState* GetChild() const { return m_child; }
  // Destroys the old child and takes ownership of child.
  void SetChild(IProcedureTreeExecState* child);
  uint32_t GetCurrentIndex() const { return m_currentIndex; }
  void SetCurrentIndex(uint32_t index) { m_currentIndex = index; }

 private:
  IProcedureTreeExecState* m_child = nullptr;
  uint32_t m_currentIndex = 0;
};

class VLTProcedureTreeSequenceExecState final
    : public VLTTypedItem<VLTProcedureTreeSequenceExecState, VLTProcedureTreeOneChildExecState> {
 public:
  static constexpr const char* kName = "Sequence";
  uint32_t GetCurrentChildIndex() const override { return GetCurrentIndex(); }
};

class VLTProcedureTreeStackedExecState final
    : public VLTTypedItem<VLTProcedureTreeStackedExecState, VLTProcedureTreeOneChildExecState> {
 public:
  static constexpr const char* kName = "Stacked";
  uint32_t GetCurrentChildIndex() const override { return GetCurrentIndex(); }
};

class VLTProcedureTreeRandomExecState final
    : public VLTTypedItem<VLTProcedureTreeRandomExecState, VLTProcedureTreeOneChildExecState> {
 public:
  static constexpr const char* kName = "Random";
  VLTProcedureTreeRandomExecState() { m_order.SetAllocSize(4); }
  // order[current index]; past the order: reported, 0.
  uint32_t GetCurrentChildIndex() const override;
  // The children's indices in the order they run.
  QXTArray<uint32_t>& GetOrder() { return m_order; }
  const QXTArray<uint32_t>& GetOrder() const { return m_order; }

 private:
  QXTArray<uint32_t> m_order;
};

class VLTProcedureTreeSimultaneousExecState final
    : public VLTTypedItem<VLTProcedureTreeSimultaneousExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Simultaneous";
  struct Entry {
    uint32_t m_childIndex = 0;
    IProcedureTreeExecState* m_child = nullptr;  // owned
  };

  ~VLTProcedureTreeSimultaneousExecState() override;

  // Passed on to every entry's child.
  void RuntimeNotify(uint32_t value) override;
  // The first answer of the entries' children, in order.
  const TopicOrSubtype* GetTopicOrSubtype() const override;
  const IAIWorldLocation* GetLocation() const override;
  // Destroys every child and empties the entries.
  void Clear() override;

  const QXTArray<Entry>& GetEntries() const { return m_entries; }
  // Appends an entry that owns child.
  void AddEntry(uint32_t childIndex, IProcedureTreeExecState* child);

 private:
  QXTArray<Entry> m_entries;
};
