/*
 * Decides how a geometry with this property is drawn: GetRenderPasses builds one pass for
 * particles, or one per instance when a precipitation emitter is chosen, and the particle shader
 * later reads the property back through each pass. AddEmitter takes ownership of emitters, matches
 * their render buffers to m_renderBufferOn and reruns the choice. The property count is atomic and
 * shared by all instances.
 */
#include "QXShader/Shaders/QXParticleShaderProperty.h"

#include <atomic>

#include "QXCore/QXAssert.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"

const NiRTTI QXParticleShaderProperty::ms_RTTI("QXParticleShaderProperty", &QXShaderProperty::ms_RTTI);

namespace {
std::atomic<int32_t> s_propertyCount{0};
}  // namespace

QXParticleShaderProperty::QXParticleShaderProperty() { ++s_propertyCount; }

QXParticleShaderProperty::~QXParticleShaderProperty() {
  // An emitter taken over by another property stays with that one.
  for (QXParticleShaderEmitterPtr& emitter : m_emitters) {
    if (emitter->GetOwningProperty() != this) continue;
    emitter->SetOwningProperty(nullptr);
    emitter->FreeRenderBuffer();
  }
  --s_propertyCount;
}

int32_t QXParticleShaderProperty::GetPropertyCount() { return s_propertyCount.load(); }

// The emitters are not copied, since an emitter records a single owning property; the textures are
// assigned, not cloned. The constructor has already counted the new property.
NiObject* QXParticleShaderProperty::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXParticleShaderProperty;
  CopyCloneFields(clone, process);
  clone->m_worldSpace = m_worldSpace;
  clone->m_grayscaleToColor = m_grayscaleToColor;
  clone->m_grayscaleToAlpha = m_grayscaleToAlpha;
  for (int i = 0; i < 5; ++i) clone->m_values[i] = m_values[i];
  clone->m_velocity = m_velocity;
  clone->m_acceleration = m_acceleration;
  clone->m_renderBufferOn = m_renderBufferOn;
  clone->m_colorScale = m_colorScale;
  clone->SetVars1(m_vars1);
  clone->SetVars2(m_vars2);
  for (uint32_t i = 0; i < 3; ++i) clone->SetColor(i, m_colors[i]);
  clone->m_texture = m_texture;
  clone->m_grayscaleTexture = m_grayscaleTexture;
  clone->m_columns = m_columns;
  clone->m_rows = m_rows;
  clone->SetWind(m_wind);
  return clone;
}

void QXParticleShaderProperty::GetViewerStrings(NiViewerStringsArray* strings) {
  QXShaderProperty::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back("QXParticleShaderProperty");
}

bool QXParticleShaderProperty::SetupGeometry(NiGeometry* geometry) {
  m_preparedGeometry = geometry;
  return true;
}

QXRenderPass** QXParticleShaderProperty::GetRenderPasses(NiGeometry* geometry, int32_t renderMode,
                                                         QXShaderAccumulator*) {
  QXFadeNode* solo = QXShaderManager::GetSoloFadeNode();
  // While a solo fade node is set, properties under any other node give no passes at all.
  if (solo != nullptr && solo != GetFadeNode()) return nullptr;
  if (renderMode >= 12 && renderMode <= 17) return nullptr;
  QXRenderPass** list = GetRenderPassList();
  // Built once; an empty list (no instances yet) is tried again, so an
  // emitter whose instance count rises after it was built still draws.
  if (*list != nullptr) return list;
  QXShader* shader = QXShaderManager::GetShader(QXShaderManager::kParticleShader);
  if (QXParticleShaderCubeEmitter* emitter = m_precipitationEmitter) {
    const uint32_t technique = emitter->GetKind() == QXParticleShaderEmitter::kKindSnow ? kTechniqueSnow : kTechniqueRain;
    const uint32_t passes = emitter->GetPassCount();
    for (uint32_t i = 0; i < passes; ++i) {
      QXRenderPass* pass = AddRenderPass(list, shader, this, geometry, technique, 0);
      // The fade byte carries the instance number, from which SetupGeometry takes the random
      // offset and opacity. GetPassCount keeps it within a byte.
      pass->m_ucFade = static_cast<uint8_t>(i);
      pass->m_ucPassType = 1;
    }
    return list;
  }
  uint32_t technique = kTechniqueParticle;
  if (m_grayscaleToColor && m_grayscaleToAlpha) {
    technique = kTechniqueGrayColorAlpha;
  } else if (m_grayscaleToColor) {
    technique = kTechniqueGrayColor;
  } else if (m_grayscaleToAlpha) {
    technique = kTechniqueGrayAlpha;
  }
  AddRenderPass(list, shader, this, geometry, technique, 0)->m_ucPassType = 1;
  return list;
}

void QXParticleShaderProperty::AddEmitter(QXParticleShaderEmitter* emitter) {
  // The loops over m_emitters dereference entries without a test, so null must not get in.
  if (emitter == nullptr) return;
  // The report does not stop the call: ownership moves here, and the former owner's destructor
  // then skips this emitter.
  if (emitter->GetOwningProperty() != nullptr) QX_REPORT("Emitter is already attached to a property");
  emitter->SetOwningProperty(this);
  m_emitters.emplace_back(emitter);
  if (m_renderBufferOn) {
    // An existing buffer keeps its contents, because creating it again would zero the records.
    if (!emitter->HasRenderBuffer()) emitter->CreateRenderBuffer();
  } else {
    emitter->FreeRenderBuffer();
  }
  ChoosePrecipitationEmitter();
}

void QXParticleShaderProperty::ChoosePrecipitationEmitter() {
  QXParticleShaderCubeEmitter* chosen = nullptr;
  uint32_t count = 0;
  for (const QXParticleShaderEmitterPtr& emitter : m_emitters) {
    const uint16_t kind = emitter->GetKind();
    if (kind != QXParticleShaderEmitter::kKindSnow && kind != QXParticleShaderEmitter::kKindRain) continue;
    ++count;
    // Rain and snow are cube emitters; a kind 3 or 4 of another class has no cube to read.
    chosen = dynamic_cast<QXParticleShaderCubeEmitter*>(static_cast<QXParticleShaderEmitter*>(emitter));
  }
  // Only a single snow or rain emitter counts. With one of each, count is 2 and the result is
  // null, so GetRenderPasses falls back to a particle technique.
  m_precipitationEmitter = count == 1 ? chosen : nullptr;
}
