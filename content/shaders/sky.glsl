// The sky behind everything: a gradient by the height of the view direction, from the ground
// colour below the horizon to the horizon colour and up to the top colour. Drawn as one
// screen-covering triangle made from the vertex index, at the far plane after the scene, so only
// uncovered pixels pay for it.
precision highp float;

uniform mat4 u_InverseViewProjection;  // clip space to world
uniform vec3 u_CameraPosition;
uniform vec3 u_SkyTop;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyGround;

#ifdef VERTEX_STAGE
out vec3 v_Direction;  // towards the far plane; linear across the screen, so interpolated exactly
void main() {
  vec2 clip = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = u_InverseViewProjection * vec4(clip, 1.0, 1.0);
  v_Direction = far.xyz / far.w - u_CameraPosition;
  gl_Position = vec4(clip, 1.0, 1.0);
}
#endif

#ifdef FRAGMENT_STAGE
in vec3 v_Direction;
out vec4 fragColor;
void main() {
  float up = normalize(v_Direction).y;
  vec3 colour = up >= 0.0 ? mix(u_SkyHorizon, u_SkyTop, sqrt(up))
                          : mix(u_SkyHorizon, u_SkyGround, min(-up * 4.0, 1.0));
  fragColor = vec4(colour, 1.0);
}
#endif
