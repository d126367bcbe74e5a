// Occlusion and event queries of the device (OpenGL sample queries).

#include "D3D9TestSupport.h"
#include "Platform/D3D9/IDirect3DQuery9.h"

namespace {

// Asks for a hardware device, since the queries tested here run on OpenGL; a skip in SetUp also
// keeps the test body from running.
class D3D9QueryTest : public D3D9DeviceFixture {
 protected:
  void SetUp() override {
    CreateDevice(D3DDEVTYPE_HAL);
    // A failed ASSERT in CreateDevice returns only from that helper, so m_device can still be null
    // here and must be tested before GetGLContext.
    D3D9_SKIP_WITHOUT_GL(m_device != nullptr && m_device->GetGLContext() != nullptr);
  }
};

TEST_F(D3D9QueryTest, AnOcclusionResultIsNotReadyWhileTheQueryIsOpenAndArrivesAfterItsEnd) {
  IDirect3DQuery9* query = nullptr;
  ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->GetType(), D3DQUERYTYPE_OCCLUSION);
  EXPECT_EQ(query->GetDataSize(), 4u);

  ASSERT_EQ(query->Issue(D3DISSUE_BEGIN), D3D_OK);
  // The odd starting value shows that GetData leaves the buffer alone when it answers S_FALSE.
  DWORD samples = 12345;
  EXPECT_EQ(query->GetData(&samples, sizeof(samples), D3DGETDATA_FLUSH), S_FALSE);
  EXPECT_EQ(samples, 12345u);
  ASSERT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
  HRESULT hr = S_FALSE;
  // The result arrives some time after the end, so it is polled; the bound turns an answer that
  // never comes into a failure, not a hang.
  for (int attempt = 0; attempt < 100000 && hr == S_FALSE; ++attempt) {
    hr = query->GetData(&samples, sizeof(samples), D3DGETDATA_FLUSH);
  }
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(samples, 0u);  // nothing was drawn
  EXPECT_EQ(query->GetData(&samples, 3, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(query->Release(), 0u);
}

TEST_F(D3D9QueryTest, EndWithoutBeginAndUnsupportedTypesFail) {
  IDirect3DQuery9* query = nullptr;
  ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
  EXPECT_EQ(query->Issue(D3DISSUE_END), D3DERR_INVALIDCALL);
  query->Release();
  // A null output pointer only asks whether the type is supported.
  EXPECT_EQ(m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3D_OK);
  EXPECT_EQ(m_device->CreateQuery(static_cast<D3DQUERYTYPE>(5), &query), D3DERR_NOTAVAILABLE);
}

// Built on the base fixture, because D3D9QueryTest would skip a device without a context.
TEST_F(D3D9DeviceFixture, ADeviceWithoutOpenGLCannotCreateQueries) {
  CreateDevice(D3DDEVTYPE_NULLREF);
  ASSERT_TRUE(m_device->IsSystemMemoryOnly());
  IDirect3DQuery9* query = nullptr;
  EXPECT_EQ(m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(query, nullptr);
}

}  // namespace
