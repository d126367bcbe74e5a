#include "QXAnimation/QXAnimationStatics.h"

#include "QXAnimation/AnimationSettings.h"

#include <initializer_list>

namespace QXAnimationNames {

// Each keeps its letter case: these names are compared and joined as text.
#define QX_ANIMATION_NAME(function, text)          \
  const QXFixedString& function() {                \
    static const QXFixedString name = [] {         \
      QXFixedString made;                          \
      made.AssignCaseSensitive(text);              \
      return made;                                 \
    }();                                           \
    return name;                                   \
  }

QX_ANIMATION_NAME(HelperBonePrefix, "x_")
QX_ANIMATION_NAME(IStateVariablePrefix, "iState_")
QX_ANIMATION_NAME(IStateVariable, "iState")
QX_ANIMATION_NAME(SpeedDataFolder, "MESHES/SPEEDDATA/")
QX_ANIMATION_NAME(SpeedDataSuffix, "DATA")
QX_ANIMATION_NAME(SpeedDataExtension, ".SPD")
QX_ANIMATION_NAME(SpeedDataPack, "Meshes/SpeedDataSingleFile.txt")

#undef QX_ANIMATION_NAME

// Compared by identity with the names a saved state's reader interns.
const QXFixedString& VariableListEnd() {
  static const QXFixedString name("$-NoMoreVariables-$");
  return name;
}

}  // namespace QXAnimationNames

void RegisterQXAnimationStatics() {
  AnimationSettings::Register();
  // The names, in the order the library first compares against them.
  for (const QXFixedString& (*name)() :
       {&QXAnimationNames::HelperBonePrefix, &QXAnimationNames::IStateVariablePrefix,
        &QXAnimationNames::IStateVariable, &QXAnimationNames::VariableListEnd, &QXAnimationNames::SpeedDataFolder,
        &QXAnimationNames::SpeedDataSuffix, &QXAnimationNames::SpeedDataExtension, &QXAnimationNames::SpeedDataPack}) {
    name();
  }
}
