/*
 * Keeps the call frames of a script stack in pages taken from a memory policy. A frame is a
 * header, whole in one page, followed by variables that may run on into further pages.
 * PushFrameForCall gets room through PushFrame and fills it through SetupFrame; PopFrame takes
 * frames off the top and returns emptied pages. These methods share m_pages, m_topFrame and
 * m_frameCount, and frames must lie in push order. The dump methods write the same frames as text
 * to a logger. Tasklets let go while in a group wait in a list shared by all stacks for
 * ReleaseRetiredTasklets.
 */
#include "QXScript/QXScriptStack.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXScript/IProfilePolicy.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptInternalCodeTasklet.h"
#include "QXScript/QXScriptInternalScriptFunction.h"
#include "QXScript/QXScriptObject.h"

namespace {

constexpr const char* kStackFile = "QXScript\\QXScriptStack";
constexpr uint32_t kLineSize = 1024;

const char* TextOr(const QXFixedString& text, const char* fallback) {
  return text.IsNull() ? fallback : text.c_str();
}

// Tasklets let go while a worker still had them, waiting to be released.
std::mutex g_retiringLock;
// Each entry carries the reference its stack had, so a waiting tasklet stays alive. A tasklet may
// be listed more than once, with one reference per entry.
std::vector<QXScript::CodeTasklet*> g_retiring;

// The caller's reference is used up either way: with a group it moves into the list and the count
// stays as it is.
void ReleaseTasklet(QXScript::CodeTasklet* tasklet) {
  if (tasklet->GetGroup() != nullptr) {
    std::lock_guard<std::mutex> guard(g_retiringLock);
    g_retiring.push_back(tasklet);
    return;
  }
  QXTSmartPointerIntrusiveRefCount<QXScript::CodeTasklet>::Release(tasklet);
}

}  // namespace

QXScriptStack::QXScriptStack(QXScript::IMemoryPagePolicy* pagePolicy, QXScript::IProfilePolicy* profiler,
                             uint32_t stackID, uint32_t stackType, QXScript::IStackCallback* callback)
    : m_pagePolicy(pagePolicy), m_profiler(profiler), m_stackID(stackID), m_stackType(stackType), m_callback(callback) {
  // A header is not split over pages, so a largest page below kHeaderUnit could not hold even a
  // frame without variables.
  if (pagePolicy == nullptr || pagePolicy->GetMaxPageSize() < kHeaderUnit) {
    ReportAssertionFailure(kStackFile, __LINE__,
                           "VM memory policy cannot allocate enough memory to store a stack frame class");
  }
}

QXScriptStack::~QXScriptStack() {
  if (GetRefCount() != 0) ReportAssertionFailure(kStackFile, __LINE__, "Bad refcount");
  if (m_owningTasklet != nullptr && m_owningTasklet->GetRefCount() != 1) {
    ReportAssertionFailure(kStackFile, __LINE__, "BAD OWNING TASKLET REF COUNT");
  }
  // Frames go first, as PopFrame runs the destructors of their variables and needs the page
  // records to find them.
  while (m_topFrame != nullptr && PopFrame()) {
  }
  m_linkedStack.Release();
  m_callback.Release();
  SetOwningTasklet(nullptr);
  m_returnRegister.Initialize(0);
  while (m_pages.GetSize() != 0) DisposeLastPage();
}

void QXScriptStack::SetOwningTasklet(QXScript::CodeTasklet* tasklet) {
  // Acquired before the old one is let go: setting the tasklet already held could otherwise drop
  // its last reference and destroy it.
  if (tasklet != nullptr) QXTSmartPointerIntrusiveRefCount<QXScript::CodeTasklet>::Acquire(tasklet);
  if (m_owningTasklet != nullptr) ReleaseTasklet(m_owningTasklet);
  m_owningTasklet = tasklet;
}

void QXScriptStack::ReleaseRetiredTasklets() {
  std::vector<QXScript::CodeTasklet*> retired;
  {
    std::lock_guard<std::mutex> guard(g_retiringLock);
    // Compacts in place; the write position still never overtakes the read position. With A and C
    // in a group and B in none, A and C move to the front, B goes to retired, and the erase cuts
    // the list to two.
    auto still = g_retiring.begin();
    for (QXScript::CodeTasklet* tasklet : g_retiring) {
      if (tasklet->GetGroup() != nullptr) {
        *still++ = tasklet;
      } else {
        retired.push_back(tasklet);
      }
    }
    g_retiring.erase(still, g_retiring.end());
  }
  // Released outside the lock: a tasklet's destruction may let go of more.
  for (QXScript::CodeTasklet* tasklet : retired) {
    QXTSmartPointerIntrusiveRefCount<QXScript::CodeTasklet>::Release(tasklet);
  }
}

void QXScriptStack::AddRef() { __atomic_add_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST); }

void QXScriptStack::Release() {
  // A failed exchange reloads count, so the zero test is repeated on every try and the word cannot
  // wrap below zero. The caller that takes it from 1 to 0 deletes.
  uint32_t count = GetRefCount();
  do {
    if (count == 0) {
      ReportAssertionFailure(kStackFile, __LINE__, "Bad refcount");
      return;
    }
  } while (!__atomic_compare_exchange_n(&m_refCount, &count, count - 1, true, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
  if (count == 1) delete this;
}

uint32_t QXScriptStack::GetPageSize(const PageRecord& record) {
  uint32_t size = 0;
  std::memcpy(&size, record.m_page, 4);
  return size;
}

uint32_t QXScriptStack::GetPageFreeBytes(uint32_t page) const {
  return page < m_pages.GetSize() ? m_pages[page].m_freeBytes : 0;
}

void QXScriptStack::AppendPage(QXScript::PagePointer& holder, uint32_t usedBytes) {
  // Read before Release empties the holder. The record has the page from here on, and usedBytes
  // must not exceed the size or the free count would wrap.
  const uint32_t size = holder.GetSize();
  PageRecord record{holder.Release(), size - usedBytes};
  m_pages.Add(record);
}

void QXScriptStack::DisposeLastPage() {
  // Needs at least one page, or last would wrap to the largest uint32_t. The callers' loop
  // conditions see to that.
  const uint32_t last = m_pages.GetSize() - 1;
  QXScript::PagePointer holder;
  holder.Reset(m_pages[last].m_page);
  m_pages.RemoveRange(last, 1);
  m_pagePolicy->DisposePage(holder);
}

// Works in stages: find room for the header, then for the variables, then construct both. Until
// the last stage only page records and free counts change, so a failure is undone without
// destroying any object.
QXScript::AllocationStatus QXScriptStack::PushFrame(uint32_t variableCount, bool mayExceedLimit) {
  using QXScript::AllocationStatus;
  const uint32_t kind = mayExceedLimit ? 1u : 0u;
  const uint32_t oldPageCount = m_pages.GetSize();
  const uint32_t oldFreeBytes = oldPageCount != 0 ? m_pages[oldPageCount - 1].m_freeBytes : 0;
  AllocationStatus status = AllocationStatus::Success;
  uint8_t* header = nullptr;

  // The header, whole in one page.
  if (oldPageCount != 0 && oldFreeBytes >= kHeaderUnit) {
    // The frame goes right behind the used part of the last page. Free bytes in earlier pages are
    // left alone, because PopFrame gives memory back from the end.
    PageRecord& last = m_pages[oldPageCount - 1];
    header = GetPageData(last) + (GetPageSize(last) - last.m_freeBytes);
    last.m_freeBytes -= kHeaderUnit;
  } else {
    QXScript::PagePointer page;
    // Tries for the whole frame in one page. The sum is 64-bit because in 32 bits a huge count
    // could wrap to a small request that succeeds.
    const uint64_t wanted = uint64_t(variableCount) * kVariableUnit + kHeaderUnit;
    AllocationStatus got = wanted <= UINT32_MAX ? m_pagePolicy->AllocatePage(uint32_t(wanted), kind, page)
                                                : AllocationStatus::OutOfMemory;
    if (got != AllocationStatus::Success) {
      got = m_pagePolicy->GetLargestAvailablePage(page);
      if (got != AllocationStatus::Success) {
        status = got == AllocationStatus::Failed ? AllocationStatus::Failed : AllocationStatus::OutOfMemory;
      } else if (page.GetSize() < kHeaderUnit) {
        m_pagePolicy->DisposePage(page);
        status = AllocationStatus::OutOfMemory;
      }
    }
    if (status == AllocationStatus::Success) {
      header = page.GetData();
      AppendPage(page, kHeaderUnit);
    }
  }

  // The variables: what fits behind the header, the rest from the start of further pages.
  if (status == AllocationStatus::Success) {
    PageRecord& headerPage = m_pages[m_pages.GetSize() - 1];
    // Whole variables only; a smaller remainder stays free. Say 10 variables and room for 4: here
    // is 4 and 6 remain. If a page for 6 is refused and the largest on offer holds 2, those are
    // placed and the loop asks again for 4.
    uint32_t here = headerPage.m_freeBytes / kVariableUnit;
    if (here > variableCount) here = variableCount;
    headerPage.m_freeBytes -= here * kVariableUnit;
    uint32_t remaining = variableCount - here;
    while (remaining != 0) {
      QXScript::PagePointer page;
      const uint64_t wanted = uint64_t(remaining) * kVariableUnit;
      if (wanted <= UINT32_MAX &&
          m_pagePolicy->AllocatePage(uint32_t(wanted), kind, page) == AllocationStatus::Success) {
        AppendPage(page, uint32_t(wanted));
        break;
      }
      const AllocationStatus got = m_pagePolicy->GetLargestAvailablePage(page);
      if (got != AllocationStatus::Success) {
        status = got == AllocationStatus::Failed ? AllocationStatus::Failed : AllocationStatus::OutOfMemory;
        break;
      }
      // A page too small for one variable would leave remaining unchanged, so it is given back and
      // the push ends instead of looping.
      uint32_t fit = page.GetSize() / kVariableUnit;
      if (fit == 0) {
        m_pagePolicy->DisposePage(page);
        status = AllocationStatus::OutOfMemory;
        break;
      }
      if (fit > remaining) fit = remaining;
      AppendPage(page, fit * kVariableUnit);
      remaining -= fit;
    }
  }

  if (status != AllocationStatus::Success) {
    while (m_pages.GetSize() > oldPageCount) DisposeLastPage();
    // The old last page outlives the failure, so the bytes taken from it for the header and
    // variables are counted as free again.
    if (oldPageCount != 0) m_pages[oldPageCount - 1].m_freeBytes = oldFreeBytes;
    return status;
  }
  if (header == nullptr) {
    ReportAssertionFailure(kStackFile, __LINE__, "Invalid VM stack frame target pointer for success");
    return AllocationStatus::Failed;
  }
  QXScriptStackFrame* frame = new (header) QXScriptStackFrame(this, m_topFrame, variableCount);
  const uint32_t pageHint = FindPageOfFrame(frame);
  // The page holds raw bytes here. SetupFrame assigns to the variables and PopFrame destroys every
  // one, so all must be constructed, not just those that receive arguments.
  for (uint32_t index = 0; index < variableCount; ++index) {
    new (GetFrameVariable(frame, index, pageHint)) QXScriptVariable();
  }
  m_topFrame = frame;
  ++m_frameCount;
  return AllocationStatus::Success;
}

QXScript::AllocationStatus QXScriptStack::PushFrameForCall(QXScript::ICallable* function,
                                                           QXScriptObjectTypeInfo* owningType,
                                                           const QXScriptVariable& self, const Arguments& arguments) {
  // Arguments fill the first variables of the frame, so a function with fewer variables than
  // arguments is refused before any page is touched.
  if (function == nullptr || owningType == nullptr || function->GetFrameVariableCount() < arguments.GetSize()) {
    return QXScript::AllocationStatus::Failed;
  }
  const QXScript::AllocationStatus status = PushFrame(function->GetFrameVariableCount(), false);
  if (status != QXScript::AllocationStatus::Success) return status;
  // Announced before SetupFrame, so that the PopFrame after a failed setup has a push to match.
  // Frames are numbered from 0 at the bottom: the third one pushed is 2.
  if (m_profiler != nullptr) {
    m_profiler->StackFramePushed(m_stackID, m_frameCount - 1, self, function->GetOwningTypeName(),
                                 function->GetStateName(), function->GetFunctionName());
  }
  if (!SetupFrame(m_topFrame, function, owningType, self, arguments)) {
    PopFrame();
    return QXScript::AllocationStatus::Failed;
  }
  return QXScript::AllocationStatus::Success;
}

bool QXScriptStack::SetupFrame(QXScriptStackFrame* frame, QXScript::ICallable* function,
                               QXScriptObjectTypeInfo* owningType, const QXScriptVariable& self,
                               const Arguments& arguments) {
  frame->SetFunction(function);
  frame->SetOwningType(owningType);
  frame->GetSelf() = self;
  const uint32_t pageHint = FindPageOfFrame(frame);
  for (uint32_t index = 0; index < arguments.GetSize(); ++index) {
    QXScriptVariable* variable = GetFrameVariable(frame, index, pageHint);
    if (variable == nullptr) return false;
    *variable = arguments[index];
  }
  // InitializeLocals receives the stack and not the frame, so it runs only when this frame is the
  // top one, and after the arguments are in place.
  if (function != nullptr && frame == m_topFrame) function->InitializeLocals(this);
  return true;
}

bool QXScriptStack::PopFrame() {
  if (m_frameCount == 0 || m_pages.GetSize() == 0 || m_topFrame == nullptr) return false;
  QXScriptStackFrame* frame = m_topFrame;
  // Reported while the frame still has its self and function, which are cleared further down, and
  // before the count drops, so the number equals the one given at the push.
  if (m_profiler != nullptr) {
    const QXScript::ICallable* function = frame->GetFunction().Get();
    const QXFixedString empty;
    m_profiler->StackFramePopped(m_stackID, m_frameCount - 1, frame->GetSelf(),
                                 function != nullptr ? function->GetOwningTypeName() : empty,
                                 function != nullptr ? function->GetStateName() : empty,
                                 function != nullptr ? function->GetFunctionName() : empty);
  }
  m_topFrame = frame->GetPrevious();
  const uint32_t pageHint = FindPageOfFrame(frame);
  // The frame is already unlinked at this point, so the count goes down too and the two stay in
  // step.
  if (pageHint >= m_pages.GetSize()) {
    ReportAssertionFailure(kStackFile, __LINE__, "Top VM stack frame pointer is invalid");
    --m_frameCount;
    return true;
  }
  const uint32_t variableCount = frame->GetVariableCount();
  for (uint32_t index = 0; index < variableCount; ++index) {
    QXScriptVariable* variable = GetFrameVariable(frame, index, pageHint);
    if (variable != nullptr) variable->~QXScriptVariable();
  }
  frame->Clear();
  frame->~QXScriptStackFrame();

  // Counts the frame's bytes down page by page from the end. With header H, 4 variables of size V
  // behind it and 6 in a second page, it starts at H + 10V; the second page takes off 6V, and H +
  // 4V is left for the header page.
  uint64_t frameBytes = uint64_t(kHeaderUnit) + uint64_t(kVariableUnit) * variableCount;
  uint8_t* header = reinterpret_cast<uint8_t*>(frame);
  // A header at the very start of its page means no older frame lies there, so that page goes as
  // well. Otherwise older frames share it and only later pages are returned.
  const uint32_t firstReleased = header == GetPageData(m_pages[pageHint]) ? pageHint : pageHint + 1;
  while (m_pages.GetSize() > firstReleased) {
    const PageRecord& last = m_pages[m_pages.GetSize() - 1];
    const uint32_t used = GetPageSize(last) - last.m_freeBytes;
    frameBytes = frameBytes > used ? frameBytes - used : 0;
    DisposeLastPage();
  }
  // Applies only when the header page was kept; after its release pageHint no longer names a
  // record.
  if (frameBytes != 0 && firstReleased > pageHint) {
    PageRecord& page = m_pages[pageHint];
    std::memset(header, 0, size_t(frameBytes));
    page.m_freeBytes += uint32_t(frameBytes);
  }
  --m_frameCount;
  return true;
}

void QXScriptStack::SetState(uint32_t state) {
  m_state = state;
  if (state == kFinished && m_callback) {
    // The callback gets a copy, not the register itself. The earlier state is not compared, so
    // each call with kFinished notifies again.
    const QXScriptVariable value(m_returnRegister);
    m_callback->OnCallFinished(value);
  }
}

QXScriptVariable* QXScriptStack::GetFrameVariablesInPage(const QXScriptStackFrame* frame, uint32_t pageHint,
                                                         uint32_t& count) const {
  count = 0;
  if (frame == nullptr || frame->GetVariableCount() == 0 || pageHint >= m_pages.GetSize()) return nullptr;
  const PageRecord& headerPage = m_pages[pageHint];
  uint8_t* data = GetPageData(headerPage);
  // Measured to the first variable. The division below must round as PushFrame's does, or
  // variables would be sought where they were not put. Newer frames behind this one do no harm, as
  // the result is capped at the frame's own count.
  const uint32_t offset = uint32_t(reinterpret_cast<const uint8_t*>(frame) - data) + kHeaderUnit;
  const uint32_t size = GetPageSize(headerPage);
  const uint32_t here = offset <= size ? (size - offset) / kVariableUnit : 0;
  count = here < frame->GetVariableCount() ? here : frame->GetVariableCount();
  return count != 0 ? reinterpret_cast<QXScriptVariable*>(data + offset) : nullptr;
}

QXScriptVariable* QXScriptStack::GetFrameVariable(const QXScriptStackFrame* frame, uint32_t index,
                                                  uint32_t pageHint) const {
  if (frame == nullptr || index >= frame->GetVariableCount() || pageHint >= m_pages.GetSize()) return nullptr;
  uint32_t here = 0;
  QXScriptVariable* first = GetFrameVariablesInPage(frame, pageHint, here);
  if (index < here) return first + index;
  // From here index is relative to the next page, where variables start at the first data byte.
  // With 4 behind the header and 2 in the next page, index 7 becomes 3, then 1: the second
  // variable of the page after that.
  index -= here;
  for (uint32_t page = pageHint + 1; page < m_pages.GetSize(); ++page) {
    const uint32_t fit = GetPageSize(m_pages[page]) / kVariableUnit;
    if (index < fit) return reinterpret_cast<QXScriptVariable*>(GetPageData(m_pages[page]) + index * kVariableUnit);
    index -= fit;
  }
  return nullptr;
}

// A linear search, so callers do it once per frame and pass the result on as pageHint. The page
// count stands for not found, and the variable lookups answer null for it.
uint32_t QXScriptStack::FindPageOfFrame(const QXScriptStackFrame* frame) const {
  const uint8_t* address = reinterpret_cast<const uint8_t*>(frame);
  for (uint32_t page = 0; page < m_pages.GetSize(); ++page) {
    const uint8_t* data = GetPageData(m_pages[page]);
    if (address >= data && address < data + GetPageSize(m_pages[page])) return page;
  }
  return m_pages.GetSize();
}

void QXScriptStack::GetOwningType(const QXScriptStackFrame* frame, QXScriptObjectTypeInfo::Pointer& type) const {
  type = frame != nullptr ? frame->GetOwningType().Get() : nullptr;
}

const char* QXScriptStack::GetStateName(uint32_t state) {
  // Indexed by the state number, so order matters: 2 gives "Waiting on memory". A new name needs
  // the bound of 9 raised with it.
  static const char* const kNames[] = {"Running",
                                       "Finished",
                                       "Waiting on memory",
                                       "Waiting on latent function",
                                       "Waiting on other stack for call",
                                       "Waiting on other stack for return",
                                       "Waiting on other stack for return - no pop",
                                       "Retry return - no pop",
                                       "Retry call"};
  return state < 9 ? kNames[state] : "<invalid stack state>";
}

const char* QXScriptStack::GetFreezeStateName(uint32_t state) {
  static const char* const kNames[] = {"Unfrozen", "Freezing", "Frozen"};
  return state < 3 ? kNames[state] : "<invalid freeze state>";
}

const char* QXScriptStack::GetTypeName(uint32_t type) {
  static const char* const kNames[] = {"Normal", "Property Initialization", "Initialization Event"};
  return type < 3 ? kNames[type] : "<invalid stack type>";
}

void QXScriptStack::GetStackTrace(QXTArray<QXFixedString>& lines) const {
  lines.Clear(false);
  if (m_topFrame == nullptr) {
    lines.Add(QXFixedString("<empty stack>"));
    return;
  }
  char line[kLineSize];
  for (const QXScriptStackFrame* frame = m_topFrame; frame != nullptr; frame = frame->GetPrevious()) {
    int used = 0;
    QXScriptObject* object = frame->GetSelf().GetRawType() == QXScriptVariable::kObject ? frame->GetSelf().GetObject()
                                                                                         : nullptr;
    if (object != nullptr) {
      QXFixedString description;
      object->DescribeHandle(description);
      // snprintf returns the length the full text needs, not what was written. A description of
      // 2000 characters gives 2003 for a buffer of 1024, so used is checked before each further
      // part; otherwise line + used would point outside and the size left would wrap.
      used = std::snprintf(line, sizeof(line), "[%s].", TextOr(description, ""));
    } else {
      used = std::snprintf(line, sizeof(line), "<unknown self>.");
    }
    const QXScriptObjectTypeInfo* type = frame->GetOwningType().Get();
    if (used >= 0 && size_t(used) < sizeof(line)) {
      used += std::snprintf(line + used, sizeof(line) - size_t(used), "%s.",
                            type != nullptr ? TextOr(type->GetName(), "") : "<unknown object>");
    }
    const QXScript::ICallable* function = frame->GetFunction().Get();
    if (used >= 0 && size_t(used) < sizeof(line)) {
      if (function == nullptr) {
        std::snprintf(line + used, sizeof(line) - size_t(used), "<unknown function>() - \"unknown source\" Line ?");
      } else {
        uint32_t number = 0;
        char lineText[16] = "?";
        if (function->GetLineForOffset(frame->GetInstructionPointer(), number)) {
          std::snprintf(lineText, sizeof(lineText), "%u", number);
        }
        std::snprintf(line + used, sizeof(line) - size_t(used), "%s() - \"%s\" Line %s",
                      TextOr(function->GetFunctionName(), ""), TextOr(function->GetSourceFileName(), ""), lineText);
      }
    }
    lines.Add(QXFixedString(line));
  }
}

void QXScriptStack::FormatHead(QXScript::ErrorLogger& logger) const {
  char line[kLineSize];
  std::snprintf(line, sizeof(line), "Dumping stack %d:", int(m_stackID));
  logger.PostError(line, QXScript::kSeverityInfo);
  std::snprintf(line, sizeof(line), "\tFrame count: %d (Page count: %d)", int(m_frameCount), int(m_pages.GetSize()));
  logger.PostError(line, QXScript::kSeverityInfo);
  std::snprintf(line, sizeof(line), "\tState: %s (Freeze state: %s)", GetStateName(m_state),
                GetFreezeStateName(GetFreezeState()));
  logger.PostError(line, QXScript::kSeverityInfo);
  std::snprintf(line, sizeof(line), "\tType: %s", GetTypeName(m_stackType));
  logger.PostError(line, QXScript::kSeverityInfo);
  // These 992 bytes leave 32 for the label. It has 18 characters, so a full value of 991 and the
  // terminator come to 1010 of 1024.
  char value[kLineSize - 32];
  m_returnRegister.ToText(value, sizeof(value), true);
  std::snprintf(line, sizeof(line), "\tReturn register: %s", value);
  logger.PostError(line, QXScript::kSeverityInfo);
  std::snprintf(line, sizeof(line), "\tHas stack callback: %s", m_callback ? "Yes" : "No");
  logger.PostError(line, QXScript::kSeverityInfo);
  logger.PostError("\tStack trace:", QXScript::kSeverityInfo);
}

void QXScriptStack::Dump(QXScript::ErrorLogger& logger) const {
  FormatHead(logger);
  QXTArray<QXFixedString> trace;
  if (m_topFrame != nullptr) GetStackTrace(trace);
  char line[kLineSize];
  uint32_t position = 0;
  // GetStackTrace walks the same list from the same top, so trace entry 0 belongs to the first
  // frame here, entry 1 to its caller, and so on.
  for (const QXScriptStackFrame* frame = m_topFrame; frame != nullptr; frame = frame->GetPrevious(), ++position) {
    if (position < trace.GetSize()) {
      std::snprintf(line, sizeof(line), "\t\t%s", trace[position].c_str());
    } else {
      std::snprintf(line, sizeof(line), "\t\t<untranslated stack frame: %d>", int(position));
    }
    logger.PostError(line, QXScript::kSeverityInfo);

    const QXScript::ICallable* function = frame->GetFunction().Get();
    int used = std::snprintf(line, sizeof(line), "\t\t\tIP: %d", int(frame->GetInstructionPointer()));
    // The cast also gives null for a null function, so only script functions with code get an
    // instruction number.
    const auto* script = dynamic_cast<const QXScriptInternalScriptFunction*>(function);
    if (script != nullptr && !script->HasNoCode() && used >= 0 && size_t(used) < sizeof(line)) {
      used += std::snprintf(line + used, sizeof(line) - size_t(used), "\tInstruction: %d",
                            int(script->GetCode().GetInstructionIndex(frame->GetInstructionPointer())));
    }
    uint32_t number = 0;
    if (function != nullptr && function->GetLineForOffset(frame->GetInstructionPointer(), number) && used >= 0 &&
        size_t(used) < sizeof(line)) {
      std::snprintf(line + used, sizeof(line) - size_t(used), "\tLine: %d", int(number));
    }
    logger.PostError(line, QXScript::kSeverityInfo);

    const uint32_t pageHint = FindPageOfFrame(frame);
    // Fits together with the 29-character cap on names: 983 of value, 36 of name and punctuation
    // and the terminator make 1020 of 1024.
    char value[984];
    for (uint32_t index = 0; index < frame->GetVariableCount(); ++index) {
      const QXScriptVariable* variable = GetFrameVariable(frame, index, pageHint);
      // Keeps the text of the previous variable from being printed again when this one cannot be
      // located.
      value[0] = '\0';
      if (variable != nullptr) variable->ToText(value, sizeof(value), true);
      QXFixedString name;
      if (function != nullptr && function->GetFrameVariableName(index, name) && !name.IsNull()) {
        std::snprintf(line, sizeof(line), "\t\t\t[%.29s]: %s", name.c_str(), value);
      } else {
        std::snprintf(line, sizeof(line), "\t\t\t[index %d]: %s", int(index), value);
      }
      logger.PostError(line, QXScript::kSeverityInfo);
    }
  }
}

void QXScriptStack::DumpWithRequestedCall(QXScriptInternalIFuncCallQuery* query,
                                          QXScript::ErrorLogger& logger) const {
  FormatHead(logger);
  uint32_t kind = 0;
  QXScriptObjectTypeInfo::Pointer type;
  QXFixedString functionName;
  QXScriptVariable self;
  QXTArray<QXScriptVariable> arguments;
  // The head is already posted, so a null query or one that cannot describe its call still leaves
  // that much in the log. The stack's own frames are not listed in either case.
  if (query == nullptr || !query->GetFunctionCallInfo(kind, type, functionName, self, arguments)) return;
  char line[kLineSize];
  int used = 0;
  // The raw type is tested before GetObject is called; a self of another type and a null object
  // both print as unknown.
  QXScriptObject* object = self.GetRawType() == QXScriptVariable::kObject ? self.GetObject() : nullptr;
  if (object != nullptr) {
    QXFixedString description;
    object->DescribeHandle(description);
    used = std::snprintf(line, sizeof(line), "\t\t[%s].", TextOr(description, ""));
  } else {
    used = std::snprintf(line, sizeof(line), "\t\t<unknown self>.");
  }
  if (used >= 0 && size_t(used) < sizeof(line)) {
    std::snprintf(line + used, sizeof(line) - size_t(used), "%s.%s() - (requested call)",
                  type ? TextOr(type->GetName(), "") : "<unknown object>", TextOr(functionName, ""));
  }
  logger.PostError(line, QXScript::kSeverityInfo);
  char value[984];
  for (uint32_t index = 0; index < arguments.GetSize(); ++index) {
    arguments[index].ToText(value, sizeof(value), true);
    std::snprintf(line, sizeof(line), "\t\t\t[param %d]: %s", int(index), value);
    logger.PostError(line, QXScript::kSeverityInfo);
  }
}
