// A glowing zone on the top of a plate that invites the runner in: a translucent field with a
// bright pulsing rim and arrows that stream forward (+z), emissive (no light, no shadow).
//   _Color       the zone's colour; its alpha is the field's, the rim and arrows are stronger
//   _ArrowSpeed  world units a second the arrows travel
// Animated by u_Time (the world's scaled seconds).
#include "plate_top.glsl"

#ifdef FRAGMENT_STAGE
uniform float _ArrowSpeed;

void main() {
  // Only the top face: the sides and the bottom (which lies on the track) would show through.
  if (v_Local.y < 0.49) discard;
  // Size of the plate in world units from its placement, so arrows keep their shape.
  vec2 size = vec2(length(u_Model[0].xyz), length(u_Model[2].xyz));
  vec2 p = v_Local.xz * size;                 // metres from the centre
  vec2 toEdge = size * 0.5 - abs(p);
  float edgeDistance = min(toEdge.x, toEdge.y);
  float pulse = 0.5 + 0.5 * sin(u_Time * 4.0);
  float rim = 1.0 - smoothstep(0.0, 0.16 + 0.05 * pulse, edgeDistance);

  // Chevrons pointing forward (their tips ahead), 0.9 m apart, fading towards the sides.
  float period = 0.9;
  float across = abs(p.x);
  float band = fract((p.y + across * 0.7) / period - u_Time * (_ArrowSpeed / period));
  float arrow = smoothstep(0.0, 0.06, band) * (1.0 - smoothstep(0.24, 0.32, band));
  arrow *= 1.0 - smoothstep(size.x * 0.22, size.x * 0.32, across);

  vec3 base = _Color.rgb;
  vec3 bright = mix(base, vec3(1.0), 0.65);
  vec3 colour = mix(base, bright, max(arrow, rim));
  float alpha = clamp(_Color.a + arrow * 0.45 + rim * (0.4 + 0.2 * pulse), 0.0, 1.0);
  fragColor = vec4(colour * v_Color.rgb, alpha);
}
#endif
