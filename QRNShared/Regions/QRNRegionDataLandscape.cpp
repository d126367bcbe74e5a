/*
 * Keeps one landscape texture path, saved in the ICON chunk after the header. A new block starts
 * with the default texture, which stays until LoadData, SetTexturePath or a merge replaces it.
 */
#include "QRNShared/Regions/QRNRegionDataLandscape.h"

#include <strings.h>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXCore/QXString.h"

QRNRegionDataLandscape::QRNRegionDataLandscape() { m_texture.SetPath(kDefaultTexture); }

void QRNRegionDataLandscape::SaveData() const {
  SaveHeader();
  QRNTexture::SaveChunk(&m_texture, kICON);
}

std::unique_ptr<QRNRegionData> QRNRegionDataLandscape::Clone() const {
  auto copy = std::make_unique<QRNRegionDataLandscape>();
  copy->CopyHeaderFrom(*this);
  copy->m_texture.SetPath(m_texture.GetPath());
  return copy;
}

void QRNRegionDataLandscape::TakeContent(const QRNRegionData& other) {
  m_texture.SetPath(static_cast<const QRNRegionDataLandscape&>(other).m_texture.GetPath());
}

void QRNRegionDataLandscape::CombineContent(const QRNRegionData& other, uint8_t priorityBefore) {
  // One path cannot be blended, so the higher priority wins; at 50 against 50 this block keeps its
  // own.
  if (other.GetPriority() > priorityBefore) TakeContent(other);
}

bool QRNRegionDataLandscape::LoadData(QRNFile* file) {
  if (file == nullptr) return false;
  if (file->GetChunkType() == kICON) QRNTexture::LoadChunk(&m_texture, file);
  return true;
}

void QRNRegionDataLandscape::GetTexturePath(QXString& out) const { out = m_texture.GetPath(); }

bool QRNRegionDataLandscape::SetTexturePath(const char* text) {
  if (text == nullptr) text = "";
  // Case is ignored: a path that differs only in case counts as unchanged and keeps its old
  // spelling.
  if (strcasecmp(m_texture.GetPath(), text) == 0) return false;
  m_texture.SetPath(text);
  return true;
}
