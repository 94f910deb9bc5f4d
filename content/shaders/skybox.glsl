// Procedural sky behind everything: ground, horizon and sky colours with a sun disk.
// The view ray runs from the near to the far plane. Both points are linear in
// the screen position (the inverse projection's w does not depend on it), so
// the ray is worked out at the three corners and interpolated.
#ifdef VERTEX
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
#else
in vec3 vRay;
out vec4 fragColor;
uniform vec4 _SkyTint;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform float _Exposure;
uniform vec3 uSunDir;      // towards the sun
uniform vec4 uSunColor;
void main() {
    vec3 dir = normalize(vRay);
    float y = dir.y;
    vec3 c = y > 0.0 ? mix(_HorizonColor.rgb, _SkyTint.rgb, pow(clamp(y, 0.0, 1.0), 0.5))
                     : mix(_HorizonColor.rgb, _GroundColor.rgb, clamp(-y * 4.0, 0.0, 1.0));
    float sun = pow(max(dot(dir, uSunDir), 0.0), 400.0);
    c += uSunColor.rgb * sun;
    fragColor = vec4(c * (_Exposure > 0.0 ? _Exposure : 1.0), 1.0);
}
#endif
