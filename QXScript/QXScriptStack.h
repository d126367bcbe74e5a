#pragma once
// QXScriptStack: the execution context of one chain of script calls: its
// frames, carved out of memory pages from the machine's page policy (frame
// headers and variables back to back; a page is returned once no frame
// uses it), the register that receives a finished call's value, and the
// state the machine suspends and resumes it by. Page accounting counts a
// frame header as kHeaderUnit bytes (the header rounded up to a value's
// alignment) and a variable as kVariableUnit bytes. Counted (interlocked);
// the last Release deletes it. One thread at a time uses a stack.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTSmallArray.h"
#include "QXScript/ICallable.h"
#include "QXScript/IMemoryPagePolicy.h"
#include "QXScript/IStackCallback.h"
#include "QXScript/QXScriptInternalIFuncCallQuery.h"
#include "QXScript/QXScriptStackFrame.h"
#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

class QXScriptIVirtualMachine;
class QXStorage;
namespace QXScript {
class CodeTasklet;
class ErrorLogger;
class IProfilePolicy;
class IStackCallbackSaveInterface;
class IVMSaveLoadInterface;
class ScriptStringTableWriter;
}  // namespace QXScript

class QXScriptStack {
 public:
  enum StackState : uint32_t {
    kRunning = 0,
    kFinished = 1,
    kWaitingOnMemory = 2,
    kWaitingOnLatent = 3,
    kWaitingForCall = 4,
    kWaitingForReturn = 5,
    kWaitingForReturnNoPop = 6,
    kRetryReturnNoPop = 7,
    kRetryCall = 8,
  };
  enum FreezeState : uint32_t { kUnfrozen = 0, kFreezing = 1, kFrozen = 2 };
  enum StackType : uint32_t { kNormal = 0, kPropertyInitialization = 1, kInitializationEvent = 2 };

  static constexpr uint32_t kVariableUnit = uint32_t(sizeof(QXScriptVariable));
  static constexpr uint32_t kHeaderUnit =
      uint32_t((sizeof(QXScriptStackFrame) + alignof(QXScriptVariable) - 1) & ~(alignof(QXScriptVariable) - 1));

  using Pointer = QXTSmartPointer<QXScriptStack>;
  using Arguments = QXTArray<QXScriptVariable>;

  // Reports "VM memory policy cannot allocate enough memory to store a stack
  // frame class" when the policy's largest page cannot hold a frame header.
  QXScriptStack(QXScript::IMemoryPagePolicy* pagePolicy, QXScript::IProfilePolicy* profiler, uint32_t stackID,
                uint32_t stackType, QXScript::IStackCallback* callback);
  QXScriptStack(const QXScriptStack&) = delete;
  QXScriptStack& operator=(const QXScriptStack&) = delete;
  // Reports "Bad refcount" when references remain and "BAD OWNING TASKLET
  // REF COUNT" when the tasklet has holders besides the stack; pops every
  // frame and gives every page back.
  virtual ~QXScriptStack();

  void AddRef();
  // A count already 0 is reported ("Bad refcount") and nothing changes.
  void Release();
  uint32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }
  uint32_t* GetRefCountWord() { return &m_refCount; }

  // Room for a frame of variableCount variables on top; on failure the pages
  // are exactly as before and no frame is made.
  QXScript::AllocationStatus PushFrame(uint32_t variableCount, bool mayExceedLimit);
  // Pushes a frame for the function and sets it up; Failed without a
  // function or type, with more arguments than the frame holds, or when the
  // set-up fails (the frame is popped again).
  QXScript::AllocationStatus PushFrameForCall(QXScript::ICallable* function, QXScriptObjectTypeInfo* owningType,
                                              const QXScriptVariable& self, const Arguments& arguments);
  // Stores function, type and self, copies the arguments into the first
  // variables and has the function give its locals their types.
  bool SetupFrame(QXScriptStackFrame* frame, QXScript::ICallable* function, QXScriptObjectTypeInfo* owningType,
                  const QXScriptVariable& self, const Arguments& arguments);
  // Removes the top frame and gives back its page space; false without one.
  bool PopFrame();

  // Finished hands the stack callback a copy of the return register.
  void SetState(uint32_t state);
  uint32_t GetState() const { return m_state; }
  void SetFreezeState(uint32_t state) { __atomic_store_n(&m_freezeState, state, __ATOMIC_RELEASE); }
  uint32_t GetFreezeState() const { return __atomic_load_n(&m_freezeState, __ATOMIC_ACQUIRE); }
  void RequestFreeze() { __atomic_store_n(&m_freezeState, uint32_t(kFreezing), __ATOMIC_RELEASE); }

  // The frame's variable index (null out of range); pageHint is
  // FindPageOfFrame of the frame.
  QXScriptVariable* GetFrameVariable(const QXScriptStackFrame* frame, uint32_t index, uint32_t pageHint) const;
  // The frame's first variable and, in count, how many of its variables
  // lie from there in the frame's own page (the rest continue in the next
  // pages); null and 0 when none does.
  QXScriptVariable* GetFrameVariablesInPage(const QXScriptStackFrame* frame, uint32_t pageHint,
                                            uint32_t& count) const;
  // The page holding the frame's header; the page count when none does.
  uint32_t FindPageOfFrame(const QXScriptStackFrame* frame) const;
  void GetOwningType(const QXScriptStackFrame* frame, QXScriptObjectTypeInfo::Pointer& type) const;

  // One line per frame, top first; "<empty stack>" alone without frames.
  void GetStackTrace(QXTArray<QXFixedString>& lines) const;
  // The stack for diagnostics, one info message per line.
  void Dump(QXScript::ErrorLogger& logger) const;
  // The stack's head and then the call the query describes.
  void DumpWithRequestedCall(QXScriptInternalIFuncCallQuery* query, QXScript::ErrorLogger& logger) const;

  QXScriptStackFrame* GetTopFrame() const { return m_topFrame; }
  uint32_t GetFrameCount() const { return m_frameCount; }
  uint32_t GetPageCount() const { return m_pages.GetSize(); }
  // The page's free bytes at its end (0 past the last page).
  uint32_t GetPageFreeBytes(uint32_t page) const;
  QXScriptVariable& GetReturnRegister() { return m_returnRegister; }
  uint32_t GetStackID() const { return m_stackID; }
  uint32_t GetStackType() const { return m_stackType; }
  const QXScript::StackCallbackPointer& GetCallback() const { return m_callback; }
  const Pointer& GetLinkedStack() const { return m_linkedStack; }
  // The interpreter tasklet that runs this stack, held counted; at most one.
  QXScript::CodeTasklet* GetOwningTasklet() const { return m_owningTasklet; }
  // The stack holds its tasklet counted. A tasklet let go while it is still
  // queued or running on a worker is kept until ReleaseRetiredTasklets finds
  // it retired: a worker never destroys the tasklet it runs.
  void SetOwningTasklet(QXScript::CodeTasklet* tasklet);
  // Releases the kept tasklets their workers have retired; the machine calls
  // it from its update and after its tasklet group has ended.
  static void ReleaseRetiredTasklets();
  void SetLinkedStack(QXScriptStack* stack) { m_linkedStack = stack; }

  // ---- save records (Records.cpp) ----
  // u8 state, u8 freeze state, the return register, u8 flags (bit 0 a
  // linked stack, bit 1 a tasklet), u8 type, [u32 linked stack ID], the
  // callback through callbacks (nothing without them), u32 frame count, the
  // frames bottom first, [the tasklet's byte]. Messages go through the machine.
  [[nodiscard]] bool Save(QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                          QXScriptIVirtualMachine& machine, QXScript::IStackCallbackSaveInterface* callbacks);
  // Reads the record into this stack, which has no frames yet; resumable is
  // cleared for every part that cannot be restored. False when the record
  // cannot be read.
  [[nodiscard]] bool Load(QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                          QXScriptIVirtualMachine& machine, QXScript::IStackCallbackSaveInterface* callbacks,
                          bool& resumable);
  // The record of a stack without frames, callback or tasklet.
  [[nodiscard]] static bool WriteEmptyStackRecord(QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                                    QXScript::IStackCallbackSaveInterface* callbacks);
  // Adds every string Save writes.
  void GatherStrings(QXScript::ScriptStringTableWriter& strings);
  // A stack without frames takes another ID ("Cannot change the stack ID of
  // a non-empty stack" is reported otherwise and the ID stays).
  void ChangeStackID(uint32_t stackID);

  static const char* GetStateName(uint32_t state);
  static const char* GetFreezeStateName(uint32_t state);
  static const char* GetTypeName(uint32_t type);

 private:
  struct PageRecord {
    uint8_t* m_page;
    uint32_t m_freeBytes;
  };
  using PageArray = QXTArray<PageRecord, QXTSmallArrayHeapAllocator<3 * sizeof(PageRecord)>>;

  static uint32_t GetPageSize(const PageRecord& record);
  static uint8_t* GetPageData(const PageRecord& record) { return record.m_page + QXScript::PagePointer::kDataOffset; }
  // Appends the page taken from holder with the given bytes used.
  void AppendPage(QXScript::PagePointer& holder, uint32_t usedBytes);
  // Disposes of the last page through the policy and drops its record.
  void DisposeLastPage();
  void FormatHead(QXScript::ErrorLogger& logger) const;
  // Reads the top frame's record (the frame was just pushed); resumable is
  // cleared when it cannot run on. False when the record cannot be read.
  [[nodiscard]] bool LoadFrame(QXStorage& storage, QXScript::IVMSaveLoadInterface& context, QXScriptIVirtualMachine& machine,
                 uint32_t index, bool& resumable);

  uint32_t m_refCount = 0;
  QXScript::IMemoryPagePolicy* m_pagePolicy;
  QXScript::IProfilePolicy* m_profiler;
  PageArray m_pages;
  uint32_t m_frameCount = 0;
  QXScriptStackFrame* m_topFrame = nullptr;
  uint32_t m_state = kRunning;
  uint32_t m_freezeState = kUnfrozen;
  QXScriptVariable m_returnRegister;
  uint32_t m_stackID;
  uint32_t m_stackType;
  QXScript::StackCallbackPointer m_callback;
  Pointer m_linkedStack;
  QXScript::CodeTasklet* m_owningTasklet = nullptr;
};
