#include "QRNShared/AI/QRNCondition.h"

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"

#include <utility>

float QRNConditionItem::GetComparisonValue() const {
  if ((m_flags & kFlagUseGlobal) == 0) return m_comparisonValue;
  return m_global != nullptr ? m_global->GetValue() : 0.0f;
}

bool QRNConditionItem::Evaluate(QRNObjectREFR* subject, QRNObjectREFR* target) const {
  const ConditionFunction* function = ConditionFunctionTable::GetFunction(m_function);
  if (function == nullptr || function->m_callback == nullptr) return false;
  if ((m_flags & kFlagSwapSubjectAndTarget) != 0) std::swap(subject, target);
  QRNObjectREFR* runOn = nullptr;
  switch (m_runOn) {
    case kRunOnSubject:
    case kRunOnCombatTarget:
      runOn = subject;
      break;
    case kRunOnTarget:
      runOn = target;
      break;
    default:  // references, aliases, package and event data need a running game
      break;
  }
  double result = 0.0;
  if (!function->m_callback(runOn, *this, &result)) return false;
  const double value = GetComparisonValue();
  switch (GetOperator()) {
    case 0: return result == value;
    case 1: return result != value;
    case 2: return result > value;
    case 3: return result >= value;
    case 4: return result < value;
    case 5: return result <= value;
    default: return true;
  }
}

bool QRNCondition::HasSpeakerBaseItem() const {
  for (const QRNConditionItem& item : m_items) {
    if (ConditionFunctionTable::IsSpeakerBaseFunction(item.m_function)) return true;
  }
  return false;
}

bool QRNCondition::EvaluateFunction(uint16_t function, QRNObjectREFR* subject, QRNObjectREFR* target) const {
  // An OR run passes when one of its items passes; every run must pass.
  bool runPassed = false;
  bool inRun = false;
  for (const QRNConditionItem& item : m_items) {
    const bool evaluated = item.m_function == function || ConditionFunctionTable::IsSpeakerBaseFunction(item.m_function);
    const bool passed = !evaluated || item.Evaluate(subject, target);
    runPassed = runPassed || passed;
    inRun = true;
    if ((item.m_flags & QRNConditionItem::kFlagOr) == 0) {
      if (!runPassed) return false;
      runPassed = false;
      inRun = false;
    }
  }
  return !inRun || runPassed;
}
