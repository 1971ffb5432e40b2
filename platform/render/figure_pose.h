// The joint angles of a stick figure's pose (the clips that key them are content:
// figure_clips.h).
#pragma once

namespace tf {

// Joint angles in degrees, index 0 the left limb, 1 the right. The figure faces +z.
struct FigurePose {
  float lift = 0;         // whole body up, in units (bob, jump)
  float lean = 0;         // torso forward
  float fall = 0;         // whole body backward about the feet; 90 lies on its back
  float twist = 0;        // torso about the vertical
  float headPitch = 0;    // forward nod
  float legSwing[2] = {};  // thigh forward
  float knee[2] = {};      // shin back
  float legSpread = 0;     // thighs out to the sides
  float armSwing[2] = {};  // upper arm forward; 90 points ahead
  float armRaise[2] = {};  // upper arm out to the side; 180 points up
  float elbow[2] = {};     // forearm forward
};

}  // namespace tf
