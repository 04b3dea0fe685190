// Lit: main colour x vertex colour x texture, one directional light with shadow, ambient.
#include "common.glsl"

#ifdef VERTEX_STAGE
void main() { StandardVertex(); }
#endif

#ifdef FRAGMENT_STAGE
void main() {
  vec4 albedo = Albedo();
  fragColor = vec4(LitColor(albedo.rgb), albedo.a);
}
#endif
