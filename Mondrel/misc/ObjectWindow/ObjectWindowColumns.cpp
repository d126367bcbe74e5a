/*
 * Decides which columns an Object Window list shows for a form and writes the text of each cell.
 * Two static tables drive the choice, one with a row per column id and one with further column ids
 * per form type; ColumnApplies combines them with tests for components. GetObjectWindowCellText
 * empties the caller's buffer, drops columns that do not apply, then asks the helpers in a fixed
 * order until one returns true, and otherwise uses its own switch. True from a helper means the
 * column is settled, even if the cell stays empty; false passes the column on.
 */
#include "Mondrel/misc/ObjectWindow/ObjectWindowColumns.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTStandardSoundDef.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FormComponents/ComponentTable.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/Magic/AlchemyItem.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/Magic/EnchantmentItem.h"
#include "QRNShared/Magic/MagicItem.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"
#include "QRNShared/QRNForms/Dialogue/VLTNote.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectBOOK.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTMovableStatic.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QXCore/QXStringUtilities.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFixedString.h"

namespace {

// A row's position must equal its id, because GetObjectWindowColumn and ColumnApplies index the
// table with the id itself; a row inserted in the middle would shift all the rows after it. Titles
// are not unique (25 and 37 share one, as do 27 and 43), so columns have to be told apart by id.
const ObjectWindowColumnInfo kColumns[kObjectWindowColumnCount] = {
    {0, "Editor ID", 0, 1, 0},
    {1, "Form ID", 1, 1, 1},
    {2, "数量", 1, 1, 0},
    {3, "已用", 1, 1, 0},
    {4, "模型", 0, 0, 0},
    {5, "大小", 1, 0, 0},
    {6, "名称", 0, 0, 0},
    {7, "简称", 0, 0, 0},
    {8, "种族", 0, 0, 0},
    {9, "职业", 0, 0, 0},
    {10, "阵营", 0, 0, 0},
    {11, "脚本", 0, 0, 0},
    {12, "身分", 0, 0, 0},
    {13, "类型", 0, 0, 0},
    {14, "模板", 0, 0, 0},
    {15, "最小等级", 1, 0, 0},
    {16, "匹配电脑级别", 0, 0, 0},
    {17, "从不复位", 0, 0, 0},
    {18, "物主", 0, 0, 0},
    {19, "重量", 1, 0, 0},
    {20, "价值", 1, 0, 0},
    {21, "生命值", 1, 0, 0},
    {22, "Quality", 1, 0, 0},
    {23, "图标", 0, 0, 0},
    {24, "附魔", 0, 0, 0},
    {25, "等级", 1, 0, 0},
    {26, "速度", 1, 0, 0},
    {27, "范围", 1, 0, 0},
    {28, "攻击伤害", 1, 0, 0},
    {29, "自动", 0, 0, 0},
    {30, "射速", 1, 0, 0},
    {31, "暴击%倍数", 1, 0, 0},
    {32, "Base Zelt to Hit", 1, 0, 0},
    {33, "忽略抗性", 0, 0, 0},
    {34, "Part", 0, 0, 0},
    {35, "女性", 0, 0, 0},
    {36, "Teaches", 0, 0, 0},
    {37, "等级", 1, 0, 0},
    {38, "效果 1", 0, 0, 0},
    {39, "效果 2", 0, 0, 0},
    {40, "效果 3", 0, 0, 0},
    {41, "效果 4", 0, 0, 0},
    {42, "时间", 1, 0, 0},
    {43, "范围", 1, 0, 0},
    {44, "消耗", 1, 0, 0},
    {45, "动作", 0, 0, 0},
    {46, "Leveled List", 0, 0, 0},
    {47, "装备", 0, 0, 0},
    {48, "Enchanting", 0, 0, 0},
    {49, "Playable", 0, 0, 0},
    {50, "Charge", 1, 0, 0},
    {51, "重量类别", 0, 0, 0},
    {52, "自动计算", 0, 0, 0},
    {53, "任务必要", 0, 0, 0},
    {54, "刷新", 0, 0, 0},
    {55, "运动类型", 0, 0, 0},
    {56, "All <= PC", 0, 0, 0},
    {57, "PC Start Spell", 0, 0, 0},
    {58, "音效", 0, 0, 0},
    {59, "材质", 0, 0, 0},
    {60, "Poison", 0, 0, 0},
    {61, "闪烁效果", 0, 0, 0},
    {62, "Material", 0, 0, 0},
    {63, "打开声音", 0, 0, 0},
    {64, "关闭声音", 0, 0, 0},
    {65, "收起声音", 0, 0, 0},
    {66, "拿出声音", 0, 0, 0},
    {67, "Text", 0, 0, 0},
    {68, "Index", 1, 0, 0},
    {69, "水质类型", 0, 0, 0},
    {70, "Priority", 1, 0, 0},
    {71, "事件", 0, 0, 0},
    {72, "周期", 0, 0, 0},
    {73, "月份", 0, 0, 0},
    {74, "日期", 0, 0, 0},
    {75, "持续时间", 1, 0, 0},
    {76, "目标数据", 0, 0, 0},
    {77, "地点数据", 0, 0, 0},
    {78, "状态数据", 0, 0, 0},
    {79, "Form Type", 0, 0, 0},
    {80, "声音类型", 0, 0, 0},
    {81, "Note Medium", 0, 0, 0},
    {82, "编号排位", 1, 0, 0},
    {83, "特征", 0, 0, 0},
    {84, "天赋记录", 0, 0, 0},
    {85, "Message type", 0, 0, 0},
    {86, "标记", 0, 0, 0},
    {87, "关联项目", 0, 0, 0},
    {88, "抗性值", 0, 0, 0},
    {89, "Shader", 0, 0, 0},
    {90, "Has Delay", 0, 0, 0},
    {91, "Delay", 0, 0, 0},
    {92, "Start Game Enabled", 0, 0, 0},
    {93, "Repeated Stages", 0, 0, 0},
    {94, "效果列表", 0, 0, 0},
    {95, "Addiction", 0, 0, 0},
    {96, "装备类型", 0, 0, 0},
    {97, "Skill", 0, 0, 0},
    {98, "使用视觉", 0, 0, 0},
    {99, "爆击伤害", 1, 0, 0},
    {100, "击倒", 1, 0, 0},
    {101, "电脑等级倍数", 1, 0, 0},
    {102, "计算最小", 1, 0, 0},
    {103, "计算最大", 1, 0, 0},
    {104, "近战伤害", 1, 0, 0},
    {105, "拳头伤害", 1, 0, 0},
    {106, "施展类型", 0, 0, 0},
    {107, "输出方式", 0, 0, 0},
    {108, "Aliases", 0, 0, 0},
    {109, "导航网咯", 0, 0, 0},
    {110, "唯一", 0, 0, 0},
    {111, "Motion Type", 0, 0, 0},
    {112, "上级位置", 0, 0, 0},
    {113, "关键字(s)", 0, 0, 0},
    {114, "Constant", 0, 0, 0},
};

// Ties a form type to the columns it shows beyond the always shown ones. ColumnApplies stops at
// the first entry with the form's type, so a second entry for the same type would not be read.
// Types without an entry go through the component tests instead.
struct TypeColumns {
  uint8_t formType;
  // An initializer_list does not own its elements. Those of kTypeColumns live as long as the table
  // because they are braced in place in a static array; a TypeColumns filled in a function and
  // copied out would point at dead storage.
  std::initializer_list<uint32_t> columns;
};

// The further columns of each form type.
const TypeColumns kTypeColumns[] = {
    {kFormTypeMICN, {23}},
    {kFormTypeGLOB, {13, 20, 114}},
    {kFormTypeSOUN, {58}},
    {kFormTypeMGEF, {4, 5, 6, 13, 38, 44, 86, 87, 88, 89, 106, 107}},
    {kFormTypeSCPT, {13, 18}},
    {kFormTypeLTEX, {59, 62}},
    {kFormTypeENCH, {6, 13, 44, 50, 52, 94, 107}},
    {kFormTypeSPEL, {6, 13, 44, 52, 57, 94, 106, 107}},
    {kFormTypeSCRL, {6, 94, 106, 107}},
    {kFormTypeACTI, {4, 5, 6, 11, 69}},
    {kFormTypeARMO, {4, 5, 6, 11, 13, 19, 20, 21, 23, 24, 25, 48, 51, 65, 66}},
    {kFormTypeBOOK, {4, 5, 6, 11, 19, 20, 23, 24, 36, 48, 67}},
    {kFormTypeCONT, {4, 5, 6, 11, 19, 47, 54, 63, 64}},
    {kFormTypeDOOR, {4, 5, 6, 11, 63, 64}},
    {kFormTypeINGR, {4, 5, 6, 11, 19, 23, 38, 39, 40, 41, 44, 96}},
    {kFormTypeLIGH, {4, 5, 6, 11, 19, 20, 23, 42, 43, 58, 61}},
    {kFormTypeMISC, {4, 5, 6, 11, 19, 20, 23, 65, 66}},
    {kFormTypeAPPA, {4, 5, 6, 11, 19, 20, 23, 65, 66}},
    {kFormTypeMSTT, {4, 5, 6, 58}},
    {kFormTypeFLOR, {4, 5, 6, 11}},
    {kFormTypeFURN, {4, 5, 6, 11, 13}},
    {kFormTypeWEAP, {4, 5, 6, 11, 13, 19, 20, 21, 23, 24, 26, 27, 28, 29, 30, 31, 32, 33, 48, 65, 66, 96, 98, 99, 100}},
    {kFormTypeAMMO, {4, 5, 6, 13, 20, 23, 26, 33}},
    {kFormTypeNPC_, {6, 7, 8, 9, 10, 11, 12, 14, 35, 37, 45, 47, 52, 53, 54, 80, 101, 102, 103, 104, 105, 110}},
    {kFormTypeLVLN, {46, 56}},
    {kFormTypeLVLI, {46, 56}},
    {kFormTypeKEYM, {4, 5, 6, 11, 19, 20, 23}},
    {kFormTypeCOBJ, {4, 5, 6, 11, 19, 20, 23}},
    {kFormTypeALCH, {4, 5, 6, 11, 19, 23, 44, 52, 60, 65, 66, 94, 95, 96}},
    {kFormTypeNOTE, {4, 5, 81}},
    {kFormTypePROJ, {4, 5, 6, 111}},
    {kFormTypeQUST, {6, 70, 71, 91, 92, 93, 108}},
    {kFormTypePACK, {13, 14, 18, 42, 72, 73, 74, 75, 76, 78}},
    {kFormTypeLSCR, {4, 59, 67}},
    {kFormTypeANIO, {4, 5}},
    {kFormTypeCAMS, {4, 5}},
    {kFormTypeARMA, {4, 5}},
    {kFormTypeEFSH, {59}},
    {kFormTypePERK, {37, 82, 83, 84}},
    {kFormTypeADDN, {4, 5, 68}},
    {kFormTypeECZN, {15, 16, 17, 18}},
    {kFormTypeLCTN, {6, 112}},
};

// Replaces only a null form with an empty string; whatever GetFormEditorID returns is passed on
// unchanged. Callers use it to name a linked form without testing the link first.
const char* EditorIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : ""; }

const char* YesNo(bool yes) { return yes ? "Yes" : "No"; }

// The form's component of class T, or null.
template <class T>
T* ComponentOf(const QRNForm* form) {
  // A component is a sibling base class of QRNForm in the concrete form, so the cast has to be a
  // dynamic one that crosses the hierarchy at run time. A null form gives null. The const is cast
  // away only so that T can be a plain type; the callers here keep the result as a pointer to
  // const.
  return dynamic_cast<T*>(const_cast<QRNForm*>(form));
}

// An NPC takes this column from its template when it has one and the template
// flag of its traits is set.
bool TakesTraitsFromTemplate(const QRNActorBaseData& data) {
  // kUseTraits is a bit number, not a mask, so it has to be shifted: a bit number of 3, for
  // instance, would test 1u << 3, which is 8. Columns 8 and 80 show "--" when this holds, since
  // the NPC's own race and voice are not the ones that count.
  return data.GetTemplate() != nullptr && (data.GetTemplateFlags() & (1u << QRNActorBaseData::kUseTraits)) != 0;
}

// The cells that the form components answer; false when the column is not one of theirs.
bool GetComponentCellText(const QRNForm* form, uint32_t id, char* buffer, uint32_t size) {
  // Each case here returns true even if the form lacks the component, which leaves the cell empty
  // and ends the lookup. Helpers that answer the same ids for particular forms (20 for globals,
  // for example) therefore have to run before this one.
  switch (id) {
    case 19:
      if (const auto* weight = ComponentOf<QRNWeightForm>(form)) std::snprintf(buffer, size, "%.2f", weight->GetWeight());
      return true;
    case 20:
      if (const auto* value = ComponentOf<QRNValueForm>(form)) std::snprintf(buffer, size, "%d", value->GetValue());
      return true;
    case 56:
      if (const auto* list = ComponentOf<QRNLeveledList>(form)) CopyString(buffer, size, YesNo(list->GetCalculateFromAllLevels()));
      return true;
    case 23:
    case 59:
      // The texture component is tried first; a landscape texture is looked at only when the form
      // has no such component.
      if (const auto* texture = ComponentOf<QRNTexture>(form)) {
        CopyString(buffer, size, texture->GetPath());
      } else if (const auto* landTexture = dynamic_cast<const QRNLandTexture*>(form)) {
        // A landscape texture paints with the diffuse texture of its texture set.
        CopyString(buffer, size, landTexture->GetDiffusePath());
      }
      return true;
    case 24:
      if (const auto* enchantable = ComponentOf<QRNEnchantableForm>(form)) {
        // Column 24 shows the enchantment's amount as a whole number, while column 48 names the
        // enchantment itself.
        std::snprintf(buffer, size, "%d", int(enchantable->GetAmount()));
      }
      return true;
    case 28:
      if (const auto* damage = ComponentOf<QRNAttackDamageForm>(form)) {
        std::snprintf(buffer, size, "%i", int(damage->GetAttackDamage()));
      }
      return true;
    case 46:
      if (const auto* list = ComponentOf<QRNLeveledList>(form)) list->GetEntriesText(buffer, size);
      return true;
    case 47:
      if (const auto* container = ComponentOf<QRNContainer>(form)) container->GetItemsText(buffer, size);
      return true;
    case 48:
      if (const auto* enchantable = ComponentOf<QRNEnchantableForm>(form)) {
        CopyString(buffer, size, EditorIDOf(enchantable->GetEnchantmentForm()));
      }
      return true;
    case 65:
    case 66:
      if (const auto* sounds = ComponentOf<VLTPickupPutdownSounds>(form)) {
        CopyString(buffer, size, EditorIDOf(id == 65 ? sounds->GetPickupSound() : sounds->GetPutdownSound()));
      }
      return true;
    case 67:
      if (const auto* description = ComponentOf<QRNDescription>(form)) {
        const char* text = description->GetDescription().GetText();
        // A null description counts as length 0 and so ends as an empty cell rather than reaching
        // strlen.
        const size_t length = text != nullptr ? std::strlen(text) : 0;
        // The text is shown whole only up to 2048 characters and only if it fits the buffer with
        // its terminator, hence the strict comparison with size. Otherwise the cell shows a size,
        // so a short text can be summarised too when the buffer is small.
        if (length <= 2048 && length < size) {
          CopyString(buffer, size, text != nullptr ? text : "");
        } else {
          // Kilobytes with two decimals, cut off instead of rounded, in integer arithmetic. For
          // length 3000: 3000 / 1024 is 2, the remainder 952 gives 95200 / 1024 = 92, and the cell
          // reads "02.92 KB text". The second field needs its leading zero, or 2.05 would read as
          // 2.5.
          std::snprintf(buffer, size, "%02i.%02i KB text", int(length / 1024), int((length % 1024) * 100 / 1024));
        }
      }
      return true;
    case 96:
      if (const auto* equip = ComponentOf<VLTEquipType>(form)) {
        // "NONE" marks a form that can have an equip slot but has none set; a form without the
        // component keeps an empty cell.
        CopyString(buffer, size, equip->GetEquipSlot() != nullptr ? EditorIDOf(equip->GetEquipSlot()) : "NONE");
      }
      return true;
    case 113:
      if (const auto* keywords = ComponentOf<VLTKeywordForm>(form)) {
        // The list is joined in a string of its own first, so its length does not depend on the
        // cell's buffer until the final copy. Empty keyword slots stay visible: a keyword A
        // followed by a null one gives "A, (null)".
        std::string text;
        for (uint32_t i = 0; i < keywords->GetKeywordCount(); ++i) {
          if (i > 0) text += ", ";
          const QRNForm* keyword = keywords->GetKeyword(i);
          text += keyword != nullptr ? EditorIDOf(keyword) : "(null)";
        }
        CopyString(buffer, size, text.c_str());
      }
      return true;
    default:
      break;
  }
  // The remaining ids need actor data. The actor pointer is set for any form with the actor
  // component, the npc pointer only for forms of type NPC_, and either can be null, so each case
  // tests the one it uses. The form itself is dereferenced here and must not be null, which
  // GetObjectWindowCellText has checked.
  const auto* actor = ComponentOf<QRNActorBaseData>(form);
  const auto* npc = form->GetFormType() == kFormTypeNPC_ ? dynamic_cast<const QRNNPC*>(form) : nullptr;
  switch (id) {
    case 7:
      if (npc != nullptr) CopyString(buffer, size, npc->GetFullName("简称"));
      return true;
    case 9:
      if (npc != nullptr) CopyString(buffer, size, npc->GetClass() != nullptr ? EditorIDOf(npc->GetClass()) : "");
      return true;
    case 8:
      // The template test comes first because an NPC that takes its traits from a template may
      // still carry a race of its own, which would be misleading to show.
      if (actor != nullptr && TakesTraitsFromTemplate(*actor)) {
        CopyString(buffer, size, "--");
      } else if (const auto* race = ComponentOf<QRNRaceForm>(form)) {
        CopyString(buffer, size, EditorIDOf(race->GetRace()));
      }
      return true;
    case 10:
      // Only the first faction is shown. The emptiness test has to stay ahead of front(), which is
      // undefined on an empty list.
      if (actor != nullptr && !actor->GetFactions().empty()) {
        CopyString(buffer, size, EditorIDOf(actor->GetFactions().front().m_faction));
      }
      return true;
    case 12:
      // The rank in the first faction, with its title for the NPC's sex when the faction has one.
      if (actor != nullptr && npc != nullptr && !actor->GetFactions().empty()) {
        const FactionRank& membership = actor->GetFactions().front();
        QXFixedString title;
        // The title depends on the faction, the rank and the sex, where 1 selects the female
        // title. With rank 2 and the title "Guard" the cell reads "2 (Guard)"; if the lookup fails
        // or yields a null string, it reads just "2".
        if (QRNFaction::GetRankTitle(membership.m_faction, membership.m_rank, actor->IsFemale() ? 1 : 0, title) &&
            title.c_str() != nullptr) {
          std::snprintf(buffer, size, "%i (%s)", int(membership.m_rank), title.c_str());
        } else {
          std::snprintf(buffer, size, "%i", int(membership.m_rank));
        }
      }
      return true;
    case 14:
      // Packages also use column 14, but GetPackageCellText has answered those before this point.
      if (actor != nullptr && form->GetFormType() == kFormTypeNPC_) CopyString(buffer, size, EditorIDOf(actor->GetTemplate()));
      return true;
    case 35:
      if (actor != nullptr) CopyString(buffer, size, YesNo(actor->IsFemale()));
      return true;
    case 37:
      if (actor != nullptr) std::snprintf(buffer, size, "%d", int(actor->GetLevel()));
      return true;
    case 52:
      // Auto-calculated stats: actor base data flag 0x10.
      if (actor != nullptr) CopyString(buffer, size, YesNo((actor->GetFlags() & QRNActorBase::kFlagAutoCalc) != 0));
      return true;
    case 53:
      if (actor != nullptr) CopyString(buffer, size, YesNo((actor->GetFlags() & QRNActorBaseData::kEssential) != 0));
      return true;
    case 54:
      // Actors and containers keep their respawn flag in different places, so both are tried, and
      // the column serves the two kinds of form.
      if (actor != nullptr) CopyString(buffer, size, YesNo((actor->GetFlags() & QRNActorBaseData::kRespawns) != 0));
      if (const auto* container = dynamic_cast<const QRNObjectCONT*>(form)) {
        CopyString(buffer, size, YesNo((container->GetContainerFlags() & QRNObjectCONT::kFlagRespawns) != 0));
      }
      return true;
    case 80:
      // Uses the same template rule as the race column: "--" when the traits come from the
      // template, otherwise the editor ID of the actor's own voice type.
      if (actor != nullptr) CopyString(buffer, size, TakesTraitsFromTemplate(*actor) ? "--" : EditorIDOf(actor->GetVoiceType()));
      return true;
    case 101:
      if (actor != nullptr) CopyString(buffer, size, (actor->GetFlags() & QRNActorBaseData::kPCLevelMult) != 0 ? "Y" : "N");
      return true;
    case 102:
    case 103:
      if (actor != nullptr) {
        std::snprintf(buffer, size, "%d", int(id == 102 ? actor->GetCalcMinLevel() : actor->GetCalcMaxLevel()));
      }
      return true;
    case 110:
      if (actor != nullptr) CopyString(buffer, size, YesNo((actor->GetFlags() & QRNActorBaseData::kUnique) != 0));
      return true;
    case 104:  // melee damage (actor value 34)
    case 105:  // unarmed damage (actor value 35)
      if (npc != nullptr) {
        // GetActorValue is called through a non-const pointer, hence the cast. The value is
        // printed with the six decimals of "%f", unlike the whole numbers of the level columns
        // around it.
        std::snprintf(buffer, size, "%f", double(const_cast<QRNNPC*>(npc)->GetActorValue(id == 104 ? 34u : 35u)));
      }
      return true;
    default:
      // Hands the column back to the switch in GetObjectWindowCellText, which holds the general
      // columns such as editor ID, form ID and name.
      return false;
  }
}

// A global's type letter (13), value (20: "%f" for a float global, else the
// whole part) and constant flag (114); false for any other form or column.
bool GetGlobalCellText(const QRNForm* form, uint32_t id, char* buffer, uint32_t size) {
  const auto* global = dynamic_cast<const QRNGlobal*>(form);
  // The failed cast is the type test: any form that is not a global goes on to the next helper
  // untouched.
  if (global == nullptr) return false;
  switch (id) {
    case 13:
      std::snprintf(buffer, size, "%c", global->GetValueType());
      return true;
    case 20:
      if (global->GetValueType() == QRNGlobal::kTypeFloat) {
        std::snprintf(buffer, size, "%f", double(global->GetValue()));
      } else {
        // The whole part, printed as a number so a long beyond int's range
        // (its range ends at 2147483648) shows as it is; + 0.0 turns -0 into 0.
        std::snprintf(buffer, size, "%.0f", std::trunc(double(global->GetValue())) + 0.0);
      }
      return true;
    case 114:
      // A global that is not constant shows an empty cell, not "N" as the flag columns of perks
      // and quests do.
      CopyString(buffer, size, global->IsConstant() ? "Y" : "");
      return true;
    default:
      // Columns such as editor ID and form ID are not special for globals, so they travel on to
      // the later lookups.
      return false;
  }
}

// A perk's level (37), rank count (82), trait flag (83) and entries (84);
// false for any other form or column.
bool GetPerkCellText(const QRNForm* form, uint32_t id, char* buffer, uint32_t size) {
  const auto* perk = dynamic_cast<const VLTPerk*>(form);
  if (perk == nullptr) return false;
  switch (id) {
    case 37:
      std::snprintf(buffer, size, "%d", int(perk->GetLevel()));
      return true;
    case 82:
      std::snprintf(buffer, size, "%d", int(perk->GetRankCount()));
      return true;
    case 83:
      CopyString(buffer, size, perk->GetTrait() != 0 ? "Y" : "N");
      return true;
    case 84:
      // The perk writes its entries straight into the cell, so it gets the buffer and its size
      // instead of returning a string.
      perk->GetEntrySummary(buffer, size);
      return true;
    default:
      return false;
  }
}

// Casting type (106) and delivery (107) names of a magic effect or item:
// "None" for casting type 3 and above or delivery 5 and above.
bool GetCastingAndDeliveryText(uint32_t id, uint32_t castingType, uint32_t delivery, char* buffer, uint32_t size) {
  // Callers may pass any column id; false tells them that the column is neither of the two and
  // that the buffer has not been touched.
  if (id != 106 && id != 107) return false;
  // The range is tested before the name is looked up, so a value outside it is not used as an
  // index. A casting type of 2 is looked up, a casting type of 3 becomes null and then "None", as
  // does a name that comes back null.
  const char* name = id == 106 ? (castingType < 3 ? MagicItem::GetCastingTypeName(castingType) : nullptr)
                               : (delivery < 5 ? MagicItem::GetDeliveryName(delivery) : nullptr);
  CopyString(buffer, size, name != nullptr ? name : "None");
  return true;
}

// A magic effect's own name (38), base cost (44), flags (86), associated
// item (87), resist value (88) and effect shader (89); false for any other
// form or column.
bool GetMagicEffectCellText(const QRNForm* form, uint32_t id, char* buffer, uint32_t size) {
  const auto* effect = dynamic_cast<const EffectSetting*>(form);
  if (effect == nullptr) return false;
  // A missing link, a null editor ID and an empty one all read "None" here. EditorIDOf would leave
  // the cell blank in these cases, so the two are not interchangeable.
  const auto editorIDOrNone = [&](const QRNForm* named) {
    const char* editorID = named != nullptr ? named->GetFormEditorID() : nullptr;
    CopyString(buffer, size, editorID != nullptr && editorID[0] != '\0' ? editorID : "None");
  };
  switch (id) {
    case 38:
      CopyString(buffer, size, effect->GetFullName());
      return true;
    case 44:
      std::snprintf(buffer, size, "%f", double(effect->GetBaseCost()));
      return true;
    case 86: {
      const uint32_t flags = effect->GetFlags();
      // The flags are written one after another with no separator, in a fixed order: hostile and
      // recover together give "HsRc", and an effect with none of the three gives an empty cell.
      std::snprintf(buffer, size, "%s%s%s", (flags & EffectSetting::kFlagHostile) != 0 ? "Hs" : "",
                    (flags & EffectSetting::kFlagDetrimental) != 0 ? "Dt" : "",
                    (flags & EffectSetting::kFlagRecover) != 0 ? "Rc" : "");
      return true;
    }
    case 87:
      editorIDOrNone(effect->GetReference(EffectSetting::kAssociatedForm));
      return true;
    case 88: {
      const int32_t resist = effect->GetResistValue();
      // The sign is tested before the conversion to unsigned, since -1 would otherwise become
      // 4294967295 and be looked up as an actor value.
      const char* name = resist >= 0 ? GetActorValueName(uint32_t(resist)) : nullptr;
      CopyString(buffer, size, name != nullptr ? name : "None");
      return true;
    }
    case 89:
      editorIDOrNone(effect->GetHitShader());
      return true;
    case 106:
    case 107:
      return GetCastingAndDeliveryText(id, effect->GetCastingType(), effect->GetDelivery(), buffer, size);
    default:
      // Name, model, size and type of a magic effect are not handled here; they fall through to
      // the general switch.
      return false;
  }
}

// A magic item's cost (44), enchantment charge (50), auto-calculate (52) and
// player start spell (57) flags, effect list (94), casting type (106) and
// delivery (107), the effects' names (38 to 41), poison (60) and a potion's
// addiction chance (95); false for any other form or column.
bool GetMagicItemCellText(const QRNForm* form, uint32_t id, char* buffer, uint32_t size) {
  const auto* item = dynamic_cast<const MagicItem*>(form);
  if (item == nullptr) return false;
  // Casting type and delivery are settled before the switch, which therefore has no cases for 106
  // and 107.
  if (GetCastingAndDeliveryText(id, item->GetCastingType(), item->GetDelivery(), buffer, size)) return true;
  switch (id) {
    case 44:
      std::snprintf(buffer, size, "%d", int(item->GetCost()));
      return true;
    case 50:
      // The charge exists only on enchantments. For another magic item the column still counts as
      // answered and the cell stays empty.
      if (const auto* enchantment = dynamic_cast<const EnchantmentItem*>(item)) {
        std::snprintf(buffer, size, "%d", int(enchantment->GetEnchantmentAmount()));
      }
      return true;
    case 52:
      CopyString(buffer, size, YesNo(item->IsAutoCalc()));
      return true;
    case 57:
      if (const auto* spell = dynamic_cast<const SpellItem*>(item)) {
        CopyString(buffer, size, YesNo((spell->GetDataFlags() & SpellItem::kFlagPlayerStartSpell) != 0));
      }
      return true;
    case 94: {
      // The item fills a string of any length, and only the finished summary is copied into the
      // cell.
      std::string summary;
      item->GetEffectsSummary(summary);
      CopyString(buffer, size, summary.c_str());
      return true;
    }
    case 38:
    case 39:
    case 40:
    case 41: {
      // The four effect columns map to indexes 0 to 3, so column 40 reads the effect at index 2. A
      // null effect, a null setting or a null name leaves the cell empty.
      const EffectItem* effect = item->GetEffect(id - 38);
      const EffectSetting* setting = effect != nullptr ? effect->GetEffectSetting() : nullptr;
      if (setting != nullptr && setting->GetFullName() != nullptr) CopyString(buffer, size, setting->GetFullName());
      return true;
    }
    case 60:
      CopyString(buffer, size, YesNo(item->IsPoison()));
      return true;
    case 95:
      if (const auto* potion = dynamic_cast<const AlchemyItem*>(item)) {
        // The chance is held as a fraction: 0.25 shows as "25.00%". With an addiction the editor
        // ID follows in brackets, or "--" if the addiction has no editor ID, so "25.00% (--)"
        // still tells that one is set.
        const double percent = double(potion->GetAddictionChance()) * 100.0;
        const QRNForm* addiction = potion->GetAddiction();
        if (addiction == nullptr) {
          std::snprintf(buffer, size, "%0.2f%%", percent);
        } else {
          const char* editorID = addiction->GetFormEditorID();
          std::snprintf(buffer, size, "%0.2f%% (%s)", percent,
                        editorID != nullptr && editorID[0] != '\0' ? editorID : "--");
        }
      }
      return true;
    default:
      // Weight, icon, keywords and similar columns of a magic item come from its components, so
      // they are left to GetComponentCellText.
      return false;
  }
}

// Builds a complete component table for a single question and discards it. ColumnApplies runs for
// nearly every cell that is drawn as text, so this cost recurs for column 113 and, on types
// without a list of their own, for columns 4, 5 and 6. The const is cast away because Build takes
// a plain pointer.
bool HasComponent(const QRNForm* form, ComponentSlot slot) {
  ComponentTable table;
  table.Build(const_cast<QRNForm*>(form));
  return table.GetEntry(slot) != nullptr;
}

}  // namespace

const ObjectWindowColumnInfo& GetObjectWindowColumn(uint32_t id) {
  // An id out of range yields the row of column 0, so the returned reference is valid for any
  // input. The table is static, so callers may keep the reference.
  return kColumns[id < kObjectWindowColumnCount ? id : 0];
}

// The order of the tests is the rule: always shown columns first, then the All view, then
// keywords, then the type's own list, and component tests only for types without a list. A new
// column needs a row in kColumns, a way to apply here, and a branch that writes its text; without
// the second, GetObjectWindowCellText leaves the cell blank.
bool ObjectWindowColumns::ColumnApplies(uint32_t id, const QRNForm* form, uint32_t category) {
  if (id >= kObjectWindowColumnCount) return false;
  // Comes before the null test on the form, so these columns apply even when there is no form to
  // judge by, as in an empty category.
  if (kColumns[id].alwaysShown) return true;
  // In the All view the forms are of mixed types, so besides the always shown columns only the
  // form type column applies, whatever the form is.
  if (category == kObjectWindowAllCategory) return id == 79;
  if (form == nullptr) return false;
  // Keywords are decided by the component, ahead of the type lists, which is why no list has to
  // mention 113.
  if (id == 113) return HasComponent(form, ComponentSlot::KeywordForm);
  const uint8_t type = form->GetFormType();
  for (const TypeColumns& entry : kTypeColumns) {
    if (entry.formType != type) continue;
    for (uint32_t column : entry.columns) {
      if (column == id) return true;
    }
    // A type's list is final. Notes, for example, list 4, 5 and 81, so column 6 is refused for
    // them here without asking whether the form has a name component.
    return false;
  }
  if (id == 4 || id == 5) return HasComponent(form, ComponentSlot::Model);
  if (id == 6) return HasComponent(form, ComponentSlot::FullName);
  // Static and tree forms have no entry in kTypeColumns; if they had, the loop above would return
  // before this line and the column would vanish.
  if (id == 109) return type == kFormTypeSTAT || type == kFormTypeTREE;
  return false;
}

// A quest's priority, event, start-enabled and repeated-stages flags and
// aliases (their names in fill order); false for other forms.
static bool GetQuestCellText(const QRNForm* form, uint32_t id, char* buffer, uint32_t size) {
  const auto* quest = dynamic_cast<const QRNQuest*>(form);
  if (quest == nullptr) return false;
  switch (id) {
    case 70: std::snprintf(buffer, size, "%d", int(quest->GetPriority())); return true;
    case 71: {
      // A negative index means that the quest's event is not a known one. The cell then stays
      // empty, and the index must not be used to fetch event data. "UNKNOWN" is kept for an event
      // that is found but has an empty name.
      const int32_t index = VLTStoryEventManager::GetEventIndex(quest->GetScopeEvent());
      if (index < 0) return true;
      const char* name = VLTStoryEventManager::GetEventData(uint32_t(index))->GetName();
      CopyString(buffer, size, name[0] != '\0' ? name : "UNKNOWN");
      return true;
    }
    case 92:
    case 93: {
      // Both columns read the same flag word, so only the mask differs between them.
      const uint16_t flag = id == 92 ? QRNQuest::kFlagStartGameEnabled : QRNQuest::kFlagAllowRepeatedStages;
      CopyString(buffer, size, (quest->GetQuestFlags() & flag) != 0 ? "Y" : "N");
      return true;
    }
    case 108: {
      std::string names;
      quest->GetAliasNamesText(names);
      CopyString(buffer, size, names.c_str());
      return true;
    }
    default: return false;
  }
}

// A package's schedule, template, owner quest, target and conditions; false for other forms.
static bool GetPackageCellText(const QRNForm* form, uint32_t id, char* buffer, uint32_t size) {
  const auto* package = dynamic_cast<const QRNPackage*>(form);
  if (package == nullptr) return false;
  // The Object Window's column ids against the package list's columns.
  static const struct {
    uint32_t id;
    uint32_t column;
  } kListColumns[] = {{42, 6}, {72, 3}, {73, 4}, {74, 5}, {75, 7}, {76, 8}, {77, 9}, {78, 10}};
  // The package already knows how to write its own list columns, so this only translates the ids:
  // column 42 here is column 6 there, and 72 is 3. The two numberings are independent, and a
  // change to the package's columns has to be followed in the table above.
  for (const auto& entry : kListColumns) {
    if (entry.id != id) continue;
    package->GetColumnText(entry.column, buffer, size);
    return true;
  }
  if (id == 14) {
    // Not every package has custom data. A null here becomes a null template and so an empty cell.
    const QRNCustomPackageData* data = package->GetCustomData();
    CopyString(buffer, size, EditorIDOf(data != nullptr ? data->GetTemplateParent() : nullptr));
    return true;
  }
  if (id == 18) {
    CopyString(buffer, size, EditorIDOf(package->GetOwnerQuest()));
    return true;
  }
  return false;
}

// A note's medium (column 81); false for other forms.
static bool GetNoteCellText(const QRNForm* form, uint32_t id, char* buffer, uint32_t size) {
  // The column is tested before the cast, so the cast is not made for the many cells of other
  // columns. Both outcomes end in null and thus in false.
  const auto* note = id == 81 ? dynamic_cast<const VLTNote*>(form) : nullptr;
  if (note == nullptr) return false;
  static const char* const kMedia[] = {"音效", "Text", "Image", "Voice"};
  // The type is a signed byte, so it needs a check at both ends before it indexes the names: 2
  // gives "Image", while -1 or 4 gives an empty cell.
  const int8_t type = note->GetNoteType();
  CopyString(buffer, size, type >= 0 && type < 4 ? kMedia[type] : "");
  return true;
}

// A nav mesh counts only when it carries the generation cell flag; the form ID in its list alone
// is not enough. A null nav mesh is simply no match, so callers can pass array slots unchecked.
static bool ListsObject(const NavMesh* navMesh, uint32_t formID) {
  return navMesh != nullptr && (navMesh->GetFlags() & NavMesh::kFlagGenerationCell) != 0 &&
         navMesh->HasGenerationID(formID);
}

// Shows two facts about an object in the nav mesh generation cell: "+" if some nav mesh there was
// generated with it, "-" if a reference to it stands in the cell, "+/-" for both and empty for
// neither. The active edit module may hold further nav meshes and references outside the cell, and
// these count as well.
void GetNavMeshColumnText(const QRNForm* form, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  // Runs before the form is used. Objects that the module cannot show keep an empty cell, as does
  // any object while there is no generation cell.
  if (!VLTRenderWindowNavMeshEditModule::CanShowObject(form)) return;
  const QRNObjectCELL* cell = NavMesh::GetNavMeshGenCell(false);
  if (cell == nullptr) return;
  const uint32_t formID = form->GetFormID();
  // May be null when no module is active; the two passes over the module's own lists are then
  // skipped and only the cell is searched.
  const VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  bool hasNavMesh = false;
  {
    // The read lock covers just this block, because the peeks below are made with the lock already
    // held. It is released before the module's lists and the references are walked, which keeps it
    // short.
    NavMeshArray::ReadScope lock;
    const NavMeshArray& array = cell->GetNavMeshArray();
    // The walk has no count to go by: it ends at the first null entry, or as soon as a match is
    // found.
    for (uint32_t i = 0; !hasNavMesh && array.PeekNavMeshLocked(i) != nullptr; ++i) {
      hasNavMesh = ListsObject(array.PeekNavMeshLocked(i), formID);
    }
  }
  if (module != nullptr) {
    const QXTArray<QXTSmartPointer<NavMesh>>& held = module->GetOtherNavMeshes();
    for (uint32_t i = 0; !hasNavMesh && i < held.GetSize(); ++i) hasNavMesh = ListsObject(held[i].Get(), formID);
  }
  bool hasReference = false;
  for (uint32_t i = 0; !hasReference && i < cell->GetReferenceCount(); ++i) {
    const QRNObjectREFR* reference = cell->GetReferenceAt(i);
    // References are matched by the address of their base object, not by form ID as the nav meshes
    // are. Null entries are passed over.
    hasReference = reference != nullptr && reference->GetBaseObject() == form;
  }
  if (module != nullptr) {
    const QXTArray<QRNObjectREFR*>& aside = module->GetSetAsideReferences();
    // References that the module has set aside are searched too, so the object still shows its "-"
    // while they are out of the cell.
    for (uint32_t i = 0; !hasReference && i < aside.GetSize(); ++i) {
      hasReference = aside[i] != nullptr && aside[i]->GetBaseObject() == form;
    }
  }
  CopyString(buffer, size, hasNavMesh ? (hasReference ? "+/-" : "+") : (hasReference ? "-" : ""));
}

// Writes the text of one cell. Whenever the buffer is usable it holds a terminated string
// afterwards, possibly an empty one, and an empty cell is the normal answer for a column that does
// not apply or has no data.
void GetObjectWindowCellText(const QRNForm* form, uint32_t id, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  // All helpers rely on this. Many of them return true without writing when a component or link is
  // missing, and the cell would otherwise keep the text of the previous one.
  buffer[0] = '\0';
  // The helpers further down dereference the form and the column test indexes by id, so both are
  // settled here once.
  if (form == nullptr || id >= kObjectWindowColumnCount) return;
  // A column that does not serve the form's type stays empty (the form type
  // column serves every form in the All view).
  if (id != 79 && !ObjectWindowColumns::ColumnApplies(id, form, 0)) return;
  // The order matters: helpers for particular forms come before the one for components. Column 20
  // of a global shows why: GetComponentCellText would find no value component, still return true,
  // and leave the cell blank. The same holds for 37 of a perk, 14 of a package and 52 of a magic
  // item.
  if (GetGlobalCellText(form, id, buffer, size)) return;
  if (GetPerkCellText(form, id, buffer, size)) return;
  if (GetPackageCellText(form, id, buffer, size)) return;
  if (GetQuestCellText(form, id, buffer, size)) return;
  if (GetNoteCellText(form, id, buffer, size)) return;
  if (GetMagicEffectCellText(form, id, buffer, size)) return;
  if (GetMagicItemCellText(form, id, buffer, size)) return;
  if (GetComponentCellText(form, id, buffer, size)) return;
  switch (id) {
    case 109:
      GetNavMeshColumnText(form, buffer, size);
      return;
    case 0:
      CopyString(buffer, size, form->GetFormEditorID());
      return;
    case 1:
      // Padded to eight hexadecimal digits, so 0x1A2B shows as "00001A2B" and all form IDs have
      // the same width.
      std::snprintf(buffer, size, "%08X", form->GetFormID());
      return;
    case 2:
      // The marks follow the number: a form with 3 placed references that is both altered and
      // deleted shows "3 * D".
      std::snprintf(buffer, size, "%i%s%s", static_cast<int>(form->GetPlacedReferenceCount()),
                    form->IsAltered() ? " *" : "", form->IsDeleted() ? " D" : "");
      return;
    case 3: {
      const QRNFormList* users = form->GetUsers();
      // A form without a list of users counts as having 0, so the cell is not left empty.
      std::snprintf(buffer, size, "%i", users != nullptr ? static_cast<int>(users->GetSize()) : 0);
      return;
    }
    case 4:
    case 45: {
      QXString path;
      form->GetModelPath(path);
      CopyString(buffer, size, path.c_str());
      return;
    }
    case 5: {
      // A bound object's size is the radius of its object bounds; other forms show 0.
      const auto* bound = form->IsBoundObject() ? dynamic_cast<const QRNBoundObject*>(form) : nullptr;
      std::snprintf(buffer, size, "%.0f", bound != nullptr ? double(bound->GetBoundRadius()) : 0.0);
      return;
    }
    case 6:
      CopyString(buffer, size, form->GetFullName());
      return;
    case 13:
      // Reached by types whose own helper does not answer column 13, such as magic effects,
      // weapons and packages; globals have already shown their type letter.
      CopyString(buffer, size, form->GetObjectTypeName());
      return;
    case 21:
      CopyString(buffer, size, "0");
      return;
    case 15:
    case 16:
    case 17:
    case 18:
      // A script's owning quest.
      if (const auto* script = dynamic_cast<const QRNScript*>(form)) {
        if (id == 18) CopyString(buffer, size, EditorIDOf(script->GetParentQuest()));
        return;
      }
      // Scripts have returned by now, so this serves encounter zones, the type that lists all four
      // columns. The owner in column 18 is a quest for scripts and packages but whatever form the
      // zone names here.
      if (const auto* zone = dynamic_cast<const VLTEncounterZone*>(form)) {
        const uint8_t flags = zone->GetZoneFlags();
        if (id == 15) std::snprintf(buffer, size, "%d", int(zone->GetMinLevel()));
        if (id == 16) CopyString(buffer, size, (flags & VLTEncounterZone::kFlagMatchPlayerLevel) != 0 ? "Y" : "N");
        if (id == 17) CopyString(buffer, size, (flags & VLTEncounterZone::kFlagNeverResets) != 0 ? "Y" : "N");
        if (id == 18) CopyString(buffer, size, EditorIDOf(zone->GetOwner()));
      }
      return;
    case 36:  // what a book teaches: the skill's name, else the spell's
      if (const auto* book = dynamic_cast<const QRNObjectBOOK*>(form)) {
        // A skill of 0 is a valid actor value, so only a negative one means that no skill is
        // taught. The spell is looked at just in that case, and it is shown by its full name
        // instead of its editor ID.
        if (book->GetTeachesSkill() >= 0) {
          const char* name = GetActorValueName(uint32_t(book->GetTeachesSkill()));
          CopyString(buffer, size, name != nullptr ? name : "");
        } else if (const QRNForm* spell = book->GetTeachesSpell()) {
          CopyString(buffer, size, spell->GetFullName());
        }
      }
      return;
    case 58:  // a movable static's looping sound, a light's sound, a sound marker's first file
      if (const auto* sound = dynamic_cast<const QRNSound*>(form)) {
        const VLTSoundDescriptorForm* descriptor = sound->GetDescriptor();
        // A sound is followed from its descriptor to the definition behind it. Only a standard
        // definition has files, so any other kind fails the cast and the cell stays empty; the
        // size test protects the access to the first file.
        const auto* standard =
            descriptor != nullptr ? dynamic_cast<const VLTStandardSoundDef*>(descriptor->GetDefinition()) : nullptr;
        if (standard != nullptr && standard->GetSoundFiles().GetSize() > 0) {
          CopyString(buffer, size, standard->GetSoundFiles()[0].c_str());
        }
      } else if (const auto* movable = dynamic_cast<const VLTMovableStatic*>(form)) {
        CopyString(buffer, size, EditorIDOf(movable->GetLoopingSound()));
      } else if (const auto* light = dynamic_cast<const QRNObjectLIGH*>(form)) {
        CopyString(buffer, size, EditorIDOf(light->GetSound()));
      }
      return;
    case 63:
    case 64:
      // Doors and containers number their sounds separately, so each needs its own constants for
      // open (63) and close (64).
      if (const auto* door = dynamic_cast<const QRNObjectDOOR*>(form)) {
        CopyString(buffer, size,
                   EditorIDOf(door->GetSound(id == 63 ? QRNObjectDOOR::kOpenSound : QRNObjectDOOR::kCloseSound)));
      } else if (const auto* container = dynamic_cast<const QRNObjectCONT*>(form)) {
        CopyString(buffer, size,
                   EditorIDOf(container->GetSound(id == 63 ? QRNObjectCONT::kOpenSound : QRNObjectCONT::kCloseSound)));
      }
      return;
    case 62:
      if (const auto* landTexture = dynamic_cast<const QRNLandTexture*>(form)) {
        CopyString(buffer, size, EditorIDOf(landTexture->GetMaterialType()));
      }
      return;
    case 68:
      if (const auto* addon = dynamic_cast<const VLTAddonNode*>(form)) std::snprintf(buffer, size, "%i", int(addon->GetNodeIndex()));
      return;
    case 69:
      if (const auto* activator = dynamic_cast<const QRNObjectACTI*>(form)) {
        CopyString(buffer, size, EditorIDOf(activator->GetWaterForm()));
      }
      return;
    case 111:
      if (const auto* projectile = dynamic_cast<const VLTProjectile*>(form)) {
        const char* name = VLTProjectile::GetProjectileTypeName(projectile->GetProjectileType());
        CopyString(buffer, size, name != nullptr ? name : "");
      }
      return;
    // A weapon's combat values and flags.
    case 26:
    case 27:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 98:
    case 99:
    case 100:
      if (const auto* ammo = dynamic_cast<const QRNAmmo*>(form)) {
        // Ammunition: its projectile's speed and its own resistance flag.
        const auto* projectile = dynamic_cast<const VLTProjectile*>(ammo->GetProjectile());
        if (id == 26) {
          std::snprintf(buffer, size, "%.2f", projectile != nullptr ? double(projectile->GetValue(VLTProjectile::kSpeed)) : 0.0);
        }
        if (id == 33) {
          CopyString(buffer, size, (ammo->GetAmmoFlags() & QRNAmmo::kFlagIgnoresNormalResistance) != 0 ? "Yes" : "No");
        }
      } else if (const auto* weapon = dynamic_cast<const QRNObjectWEAP*>(form)) {
        const WeaponData& data = weapon->GetWeaponData();
        // The words are parameters because the columns differ: automatic fire and resistance read
        // "Yes" or "No", the scope "Y" or "N". The flag parameter is one byte, so only the low
        // eight bits of the flags can be tested through it.
        auto yesNo = [&](uint8_t flag, const char* yes, const char* no) {
          CopyString(buffer, size, (data.m_flags & flag) != 0 ? yes : no);
        };
        if (id == 26) std::snprintf(buffer, size, "%.2f", double(data.m_speed));
        if (id == 27) std::snprintf(buffer, size, "%.2f", double(data.m_reach));
        if (id == 29) yesNo(QRNObjectWEAP::kFlagAutomatic, "Yes", "No");
        if (id == 30) std::snprintf(buffer, size, "%.1f", double(weapon->GetFireRate()));
        if (id == 31) std::snprintf(buffer, size, "%.2f", double(weapon->GetCriticalData().m_multiplier));
        if (id == 32) std::snprintf(buffer, size, "%d", int(data.m_killMoveChance));
        if (id == 33) yesNo(QRNObjectWEAP::kFlagIgnoresNormalResistance, "Yes", "No");
        if (id == 98) yesNo(QRNObjectWEAP::kFlagHasScope, "Y", "N");
        if (id == 99) std::snprintf(buffer, size, "%d", int(weapon->GetCriticalData().m_damage));
        if (id == 100) std::snprintf(buffer, size, "%.02f", double(data.m_stagger));
      }
      return;
    // An armour's rating and weight class.
    case 25:
    case 51:
      if (const auto* armor = dynamic_cast<const QRNObjectARMO*>(form)) {
        // The rating is stored in hundredths: 1250 shows as "12.50".
        if (id == 25) std::snprintf(buffer, size, "%.02f", double(armor->GetArmorData().m_rating) / 100.0);
        if (id == 51) {
          static const char* const kWeightClasses[] = {"光照", "Heavy", "None"};
          const uint32_t type = armor->GetArmorType();
          // The check keeps an unexpected type from reading past the three names and leaves the
          // cell empty.
          CopyString(buffer, size, type < 3 ? kWeightClasses[type] : "");
        }
      }
      return;
    case 112:
      if (const auto* location = dynamic_cast<const VLTLocation*>(form)) {
        const VLTLocation* parent = location->GetParentLocation();
        // "--" tells that the location has no parent, as opposed to a parent without an editor ID,
        // which can show as blank.
        CopyString(buffer, size, parent != nullptr ? EditorIDOf(parent) : "--");
      }
      return;
    case 79:
      // No helper answers 79, so forms of every type arrive here.
      CopyString(buffer, size, form->GetSignatureText());
      return;
    // A light's time, radius and flicker type (its sound is column 58's).
    case 42:
    case 43:
      // Packages use column 42 as well, but theirs is written by GetPackageCellText, so only
      // lights have data here.
      if (const auto* light = dynamic_cast<const QRNObjectLIGH*>(form)) {
        if (id == 42) {
          std::snprintf(buffer, size, "%d", light->GetTime());
        } else {
          std::snprintf(buffer, size, "%d", int(light->GetRadius()));
        }
      }
      return;
    case 61:
      if (const auto* light = dynamic_cast<const QRNObjectLIGH*>(form)) CopyString(buffer, size, light->GetEffectName());
      return;
    default:
      // The remaining columns read data of form types that are still kept as
      // read (their records are not taken apart yet).
      return;
  }
}
