// The glow of heat on the ground around a hot plate: on the top of a plate a little larger than
// the hot one, a colour that is strongest at the hot plate's edge and fades to nothing at this
// plate's edge, flickering softly. Emissive and blended (no light, no shadow).
//   _Color   the glow's colour; its alpha is the strongest glow
//   _Inner   (width, depth) of the hot plate in world units, centred on this one
// Animated by u_Time (the world's scaled seconds).
#include "plate_top.glsl"

#ifdef FRAGMENT_STAGE
uniform vec4 _Inner;

void main() {
  if (v_Local.y < 0.49) discard;  // only the top face
  vec2 size = vec2(length(u_Model[0].xyz), length(u_Model[2].xyz));
  vec2 p = abs(v_Local.xz * size);
  vec2 outside = max(p - _Inner.xy * 0.5, 0.0);
  vec2 margin = max((size - _Inner.xy) * 0.5, vec2(0.01));
  float reach = length(outside / margin);  // 0 at the hot edge, 1 at this plate's edge
  float flicker = 0.85 + 0.15 * sin(u_Time * 7.0 + v_WorldPosition.x * 3.0 + v_WorldPosition.z * 2.0);
  float glow = pow(clamp(1.0 - reach, 0.0, 1.0), 2.0) * flicker;
  fragColor = vec4(_Color.rgb, _Color.a * glow);
}
#endif
