// A bright band of the figure: only fragments within "halfDist" (world units) above or below the
// height of "origin" (its y; x and z are not used) are drawn, lit and lifted towards white so
// the band reads as a flash of the slice just added.
#include "common.glsl"

#ifdef VERTEX_STAGE
void main() { StandardVertex(); }
#endif

#ifdef FRAGMENT_STAGE
uniform vec4 origin;
uniform float halfDist;

void main() {
  if (abs(v_WorldPosition.y - origin.y) > halfDist) discard;
  vec4 albedo = Albedo();
  vec3 lit = LitColor(albedo.rgb);
  fragColor = vec4(mix(lit, vec3(1.0), 0.35), albedo.a);
}
#endif
