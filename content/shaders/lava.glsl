// Molten lava on the top of a plate: a dark crust broken by glowing cracks that slowly flow,
// a hot pulse, and bubbles that swell and pop, all emissive (no light, no shadow).
//   _Color      the hot colour (the cracks are brighter, the crust darker)
//   _FlowSpeed  world units a second the pattern drifts (0: still)
//   _Scale      size of the crust cells in world units
// Animated by u_Time (the world's scaled seconds).
#include "plate_top.glsl"

#ifdef FRAGMENT_STAGE
uniform float _FlowSpeed;
uniform float _Scale;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
vec2 Hash2(vec2 p) { return vec2(Hash(p), Hash(p + vec2(17.3, 5.1))); }

float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

// Distance to the nearest cell edge of a moving cell pattern: small on the cracks.
float CrackDistance(vec2 p, float t) {
  vec2 cell = floor(p), f = fract(p);
  float nearest = 8.0, second = 8.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) {
      vec2 offset = vec2(float(x), float(y));
      vec2 h = Hash2(cell + offset);
      vec2 centre = offset + 0.5 + 0.35 * sin(t * 0.6 + 6.2831 * h);
      float d = length(centre - f);
      if (d < nearest) { second = nearest; nearest = d; } else if (d < second) { second = d; }
    }
  return second - nearest;
}

void main() {
  if (v_Local.y < -0.49) discard;  // the bottom lies on the track
  float scale = _Scale > 0.0 ? _Scale : 0.45;
  vec2 world = v_WorldPosition.xz;
  vec2 flow = vec2(0.0, u_Time * _FlowSpeed);
  vec2 p = (world + flow) / scale;
  // Warp the cells with slow noise so the cracks meander.
  p += vec2(Noise(p * 0.7 + u_Time * 0.25), Noise(p * 0.7 - u_Time * 0.2)) * 0.8;
  float crack = CrackDistance(p, u_Time);
  float core = 1.0 - smoothstep(0.0, 0.1, crack);
  float halo = 1.0 - smoothstep(0.05, 0.6, crack);
  float heat = Noise(world * 1.3 + vec2(u_Time * 0.4, -u_Time * 0.3));
  float pulse = 0.8 + 0.2 * sin(u_Time * 3.0 + heat * 6.0);

  vec3 hot = _Color.rgb;
  vec3 crust = vec3(0.28, 0.05, 0.02) + hot * 0.2 * heat;
  vec3 white = vec3(1.0, 0.92, 0.5);
  vec3 colour = mix(crust, hot, halo * pulse);
  colour = mix(colour, white, core * pulse);

  // Bubbles: one per cell of a coarser grid, swelling over its own cycle, then popping.
  vec2 bubbleGrid = world / (scale * 1.6);
  vec2 bubbleCell = floor(bubbleGrid);
  vec2 seed = Hash2(bubbleCell);
  float phase = fract(u_Time * (0.35 + 0.3 * seed.x) + seed.y);
  vec2 centre = bubbleCell + 0.25 + 0.5 * Hash2(bubbleCell + 3.7);
  float radius = 0.28 * smoothstep(0.0, 0.85, phase) * (1.0 - step(0.92, phase));
  float d = length(bubbleGrid - centre);
  float bubble = (1.0 - smoothstep(radius - 0.05, radius, d)) * step(0.01, radius);
  float rim = bubble * smoothstep(radius - 0.12, radius - 0.02, d);
  colour = mix(colour, hot, bubble);
  colour = mix(colour, white, rim * 0.8);

  // The plate's rim glows hottest, so the edge of the zone reads.
  vec2 toEdge = 0.5 - abs(v_Local.xz);
  float edge = 1.0 - smoothstep(0.0, 0.08, min(toEdge.x, toEdge.y));
  colour = mix(colour, hot, edge * 0.6);
  fragColor = vec4(colour * v_Color.rgb, _Color.a);
}
#endif
