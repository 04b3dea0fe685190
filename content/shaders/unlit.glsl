// Unlit: main colour x vertex colour x texture, no light and no shadow.
#include "common.glsl"

#ifdef VERTEX_STAGE
void main() { StandardVertex(); }
#endif

#ifdef FRAGMENT_STAGE
void main() { fragColor = Albedo(); }
#endif
