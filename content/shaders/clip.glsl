// Lit, with everything below a world plane hidden: the figure rising above the pole top shows
// only its part above the plane.
//   _Plane            (n.x, n.y, n.z, d): the plane n . x + d = 0; the hidden side is where
//                     n . x + d < 0 (below, for an upward normal)
//   _CheckBelowHeight world height: only fragments lower than this are ever hidden, so parts of
//                     the figure above it stay whole even when the plane is tilted
// A material without these parameters (both zero) hides nothing. Hidden fragments cast no shadow.
#include "common.glsl"

#ifdef VERTEX_STAGE
void main() { StandardVertex(); }
#endif

#ifdef FRAGMENT_STAGE
uniform vec4 _Plane;
uniform float _CheckBelowHeight;

void main() {
  float side = dot(_Plane.xyz, v_WorldPosition) + _Plane.w;
  if (side < 0.0 && v_WorldPosition.y < _CheckBelowHeight) discard;
  vec4 albedo = Albedo();
  fragColor = vec4(LitColor(albedo.rgb), albedo.a);
}
#endif
