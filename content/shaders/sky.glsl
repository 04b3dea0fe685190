// The sky behind everything: a gradient by the height of the view direction, from the ground
// colour below the horizon to the horizon colour and up to the top colour. Drawn as one
// screen-covering triangle made from the vertex index.
precision highp float;

uniform mat4 u_InverseViewProjection;  // clip space to world
uniform vec3 u_CameraPosition;
uniform vec3 u_SkyTop;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyGround;

#ifdef VERTEX_STAGE
out vec2 v_Clip;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_Clip = corner * 2.0 - 1.0;
  gl_Position = vec4(v_Clip, 1.0, 1.0);
}
#endif

#ifdef FRAGMENT_STAGE
in vec2 v_Clip;
out vec4 fragColor;
void main() {
  vec4 far = u_InverseViewProjection * vec4(v_Clip, 1.0, 1.0);
  vec3 direction = normalize(far.xyz / far.w - u_CameraPosition);
  float up = direction.y;
  vec3 colour = up >= 0.0 ? mix(u_SkyHorizon, u_SkyTop, pow(up, 0.6))
                          : mix(u_SkyHorizon, u_SkyGround, min(-up * 4.0, 1.0));
  fragColor = vec4(colour, 1.0);
}
#endif
