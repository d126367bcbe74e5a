// MondrelVM: the script object type of each scriptable form type, so that
// a script attached to a form is checked against, and bound as, the right
// native type. The three types above the form types (136-138) are quest
// aliases, which the handle policy understands the same way.

#include "Mondrel/Script/MondrelVM.h"

#include "QXCore/IAssertionHandler.h"

namespace {

struct ScriptObjectType {
  uint8_t m_formType;
  const char* m_name;
};

// In registration order; form types not listed (62, the actor references,
// among them) get no script object type.
constexpr ScriptObjectType kScriptObjectTypes[] = {
    {0, "Form"},
    {46, "药水"},
    {6, "Action"},
    {33, "Apparatus"},
    {123, "AssociationType"},
    {49, "ConstructibleObject"},
    {103, "EncounterZone"},
    {87, "爆炸"},
    {51, "危害"},
    {101, "碰撞数据集"},
    {4, "关键字"},
    {104, "Location"},
    {5, "LocationRefType"},
    {105, "讯息"},
    {109, "MusicType"},
    {124, "装备"},
    {50, "弹道"},
    {57, "VisualEffect"},
    {122, "Scene"},
    {56, "ShaderParticleGeometry"},
    {130, "SoundCategory"},
    {25, "交谈触发"},
    {98, "声音类型"},
    {18, "MagicEffect"},
    {21, "附魔"},
    {30, "配方"},
    {22, "咒术"},
    {42, "弹药"},
    {10, "职业"},
    {85, "效果渲染"},
    {11, "阵营"},
    {39, "植物"},
    {40, "家具"},
    {9, "GlobalVariable"},
    {78, "Idle"},
    {90, "ImageSpaceModifier"},
    {45, "钥"},
    {44, "LeveledActor"},
    {53, "可升级物品"},
    {82, "级别对应的咒"},
    {43, "ActorBase"},
    {24, "物件触发"},
    {26, "护甲"},
    {27, "书籍"},
    {60, "Cell"},
    {28, "容器"},
    {29, "门"},
    {31, "光照"},
    {32, "MiscObject"},
    {61, "ObjectReference"},
    {34, "静止"},
    {41, "武器"},
    {79, "组件"},
    {77, "任务"},
    {14, "种族"},
    {119, "Shout"},
    {15, "音效"},
    {52, "SoulGem"},
    {75, "Topic"},
    {76, "TopicInfo"},
    {118, "WordOfPower"},
    {71, "WorldSpace"},
    {136, "Alias"},
    {138, "LocationAlias"},
    {137, "ReferenceAlias"},
    {91, "窗口列表"},
    {54, "天气"},
    {92, "天赋"},
    {23, "卷轴"},
};

static_assert(sizeof(kScriptObjectTypes) / sizeof(kScriptObjectTypes[0]) == 69);

}  // namespace

void MondrelVM::RegisterScriptObjectTypes(QXScriptIVirtualMachine* machine) {
  for (const ScriptObjectType& type : kScriptObjectTypes) {
    if (machine == nullptr) {
      ReportAssertionFailure("Mondrel\\Script\\MondrelVM", __LINE__, "Null pointer");
      continue;
    }
    // A type the machine knows already stays as it is.
    machine->RegisterTypeID(type.m_formType, QXFixedString(type.m_name));
  }
}
