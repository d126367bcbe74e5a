#pragma once
// ConditionEvaluators: the answers the editor gives to condition functions
// without a running game: real tests on forms and references, and three
// constant answers. Each sets the result to 0.0, then to 1.0 when its test
// holds, and returns true; a missing or mistyped subject, base object or
// parameter fails the test. Only EvalGetDefaultOpen returns false (result
// untouched) without a subject. The script function table names them.

#include <cstdint>

class QRNForm;

namespace ConditionEvaluators {

bool EvalHasLoaded3D(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalSameRace(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalSameSex(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetInSameCell(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
// The tested reference is parameter 2 when it is one, else the subject.
bool EvalGetInCell(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetInWorldspace(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetIsClass(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetIsRace(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
// Parameter 1: 0 male, 1 female.
bool EvalGetIsSex(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetIsPlayableRace(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
// Rank -2 means not a member; for the player's base (form ID 7) flagged factions do not count.
bool EvalGetInFaction(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetIsID(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalIsInList(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalIsChild(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetIsUsedItem(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetIsObjectType(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetIsReference(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetDefaultOpen(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalGetNoRumors(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
// No bound object is a water object: 0.0 for every subject.
bool EvalIsWaterObject(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalHasKeyword(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
// Never holds in the editor.
bool EvalHasMagicEffectKeyword(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
// The keyword (parameter 1) may be null.
bool EvalHasLinkedRef(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
// Parameter 1 a voice type, or a list form holding one, the subject's base can speak with.
bool EvalGetIsVoiceType(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
// Constant answers: -1.0, 1.0 and 0.0.
bool EvalMinusOne(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalOne(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);
bool EvalZero(QRNForm* subject, uintptr_t parameter1, uintptr_t parameter2, double* result);

}  // namespace ConditionEvaluators
