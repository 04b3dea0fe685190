// What the animated plate-top effects share: the standard placement, the world's scaled seconds
// (u_Time) and each vertex's local position (v_Local), by which the fragment stage keeps to the
// plate's top face.
#include "common.glsl"

uniform float u_Time;

#ifdef VERTEX_STAGE
out vec3 v_Local;
void main() {
  v_Local = a_Position;
  StandardVertex();
}
#endif

#ifdef FRAGMENT_STAGE
in vec3 v_Local;
#endif
