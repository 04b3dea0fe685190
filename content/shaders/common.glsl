// Shared by the lit shaders: vertex inputs, the engine's uniforms, lighting and the shadow map.
// The engine puts "#version 330 core" and VERTEX_STAGE or FRAGMENT_STAGE (and SHADOW_PASS for
// the shadow map) in front of every shader file.
precision highp float;

uniform mat4 u_Model;            // object to world
uniform mat3 u_NormalMatrix;     // object to world, for normals
uniform mat4 u_ViewProjection;   // world to clip space (the light's in the shadow pass)
uniform vec3 u_CameraPosition;   // world

#ifdef VERTEX_STAGE
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;

out vec3 v_WorldPosition;
out vec3 v_WorldNormal;
out vec2 v_UV;
out vec4 v_Color;

void StandardVertex() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_WorldPosition = world.xyz;
  v_WorldNormal = u_NormalMatrix * a_Normal;
  v_UV = a_UV;
  v_Color = a_Color;
  gl_Position = u_ViewProjection * world;
}
#endif

#ifdef FRAGMENT_STAGE
in vec3 v_WorldPosition;
in vec3 v_WorldNormal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;

uniform vec3 u_LightDirection;   // unit, the direction the light travels (world)
uniform vec3 u_LightColor;       // colour times intensity
uniform vec3 u_Ambient;
uniform mat4 u_ShadowMatrix;     // world to shadow-map texture space
uniform float u_ShadowStrength;  // 0 when this renderer receives no shadow
uniform float u_ShadowBias;
uniform vec2 u_ShadowTexel;      // 1 / shadow-map size
uniform highp sampler2DShadow u_ShadowMap;

// Material parameters every lit shader understands.
uniform vec4 _Color;             // main colour
uniform sampler2D _MainTex;      // white when the material has none
uniform float _Glossiness;       // 0 = matte, 1 = sharp highlight

vec4 Albedo() { return _Color * v_Color * texture(_MainTex, v_UV); }

#ifdef SHADOW_PASS
// Only depth is written in the shadow pass; discards of the calling shader still apply.
vec3 LitColor(vec3 albedo) { return albedo; }
#else
// 1 = fully lit, down to 1 - strength in full shadow. Four filtered lookups half a texel apart
// (each already compares 2 x 2 texels) soften the edge.
float ShadowFactor(vec3 worldPosition, vec3 normal) {
  if (u_ShadowStrength <= 0.0) return 1.0;
  // Pushing the lookup along the normal keeps lit faces from shadowing themselves.
  vec4 projected = u_ShadowMatrix * vec4(worldPosition + normal * 0.03, 1.0);
  vec3 p = projected.xyz / projected.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float depth = p.z - u_ShadowBias;
  vec2 step = u_ShadowTexel * 0.5;
  float lit = texture(u_ShadowMap, vec3(p.xy + vec2(-step.x, -step.y), depth)) +
              texture(u_ShadowMap, vec3(p.xy + vec2(step.x, -step.y), depth)) +
              texture(u_ShadowMap, vec3(p.xy + vec2(-step.x, step.y), depth)) +
              texture(u_ShadowMap, vec3(p.xy + vec2(step.x, step.y), depth));
  return mix(1.0, lit * 0.25, u_ShadowStrength);
}

// One directional light with shadow, a sky-and-ground ambient and a soft highlight.
vec3 LitColor(vec3 albedo) {
  vec3 n = normalize(v_WorldNormal);
  vec3 toLight = -u_LightDirection;
  float facing = max(dot(n, toLight), 0.0);
  float shadow = facing > 0.0 ? ShadowFactor(v_WorldPosition, n) : 1.0;
  vec3 ambient = u_Ambient * (0.8 + 0.2 * n.y);
  vec3 toEye = normalize(u_CameraPosition - v_WorldPosition);
  vec3 halfway = normalize(toLight + toEye);
  float shininess = mix(8.0, 96.0, _Glossiness);
  float highlight = _Glossiness * pow(max(dot(n, halfway), 0.0), shininess) * facing;
  return albedo * (ambient + u_LightColor * facing * shadow) + u_LightColor * highlight * shadow * 0.5;
}
#endif  // SHADOW_PASS
#endif
