// The arc ball: the quaternion between two axes, a left drag turning the
// sphere point under the mouse towards it, right and middle drags moving the
// camera, and the messages it leaves alone.

#include <gtest/gtest.h>

#include <cmath>

#include "Mondrel/HeightMapEditor/ArcBall.h"

namespace {

// Row vector v times the matrix's upper 3 x 3.
ArcBall::Vector Turn(const ArcBall::Vector& v, const D3DMATRIX& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

}  // namespace

TEST(ArcBall, TheQuaternionBetweenTwoAxesTurnsTheFirstOntoTheSecond) {
  const ArcBall::Quaternion q = ArcBall::QuaternionAxisToAxis({2.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
  EXPECT_NEAR(q.x, 0.0f, 1e-6f);
  EXPECT_NEAR(q.y, 0.0f, 1e-6f);
  EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
  const ArcBall::Vector turned = Turn({1.0f, 0.0f, 0.0f}, ArcBall::RotationMatrix(q));
  EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
  EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
  // The same axis gives no turn.
  const ArcBall::Quaternion none = ArcBall::QuaternionAxisToAxis({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 5.0f});
  EXPECT_NEAR(none.w, 1.0f, 1e-6f);
}

TEST(ArcBall, ALeftDragTurnsRightAndMiddleDragsMoveAndOtherMessagesAreLeft) {
  ArcBall ball(nullptr);
  ball.SetWindow(200, 200, 0.9f);
  EXPECT_TRUE(ball.HandleMouse(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100)));
  EXPECT_TRUE(ball.IsDragging());
  // From the centre towards the right: the sphere's front point turns about the vertical axis.
  EXPECT_TRUE(ball.HandleMouse(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 100)));
  const ArcBall::Vector front = Turn({0.0f, 0.0f, 1.0f}, ball.GetRotation());
  EXPECT_NEAR(front.y, 0.0f, 1e-5f);
  EXPECT_GT(std::fabs(front.x), 0.2f);
  EXPECT_TRUE(ball.HandleMouse(WM_LBUTTONUP, 0, MAKELPARAM(150, 100)));
  EXPECT_FALSE(ball.IsDragging());
  // A right drag of 20 pixels left moves by 2 x 15 x 20 / 200 = 3 across.
  EXPECT_TRUE(ball.HandleMouse(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 100)));
  EXPECT_TRUE(ball.HandleMouse(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(80, 100)));
  EXPECT_NEAR(ball.GetTranslation().m[3][0], -3.0f, 1e-5f);
  // A middle drag of 20 pixels up moves 5 x 15 x 20 / 200 = 7.5 along the view.
  EXPECT_TRUE(ball.HandleMouse(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(80, 100)));
  EXPECT_TRUE(ball.HandleMouse(WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(80, 80)));
  EXPECT_NEAR(ball.GetTranslation().m[3][2], 7.5f, 1e-5f);
  EXPECT_FALSE(ball.HandleMouse(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)));
  EXPECT_FALSE(ball.HandleMouse(WM_KEYDOWN, 0, 0));
}
