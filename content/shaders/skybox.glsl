// Procedural sky behind everything: ground, horizon and sky colours with a sun disk.
#ifdef VERTEX
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
#else
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec4 _SkyTint;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform float _Exposure;
uniform vec3 uSunDir;      // towards the sun
uniform vec4 uSunColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 c = y > 0.0 ? mix(_HorizonColor.rgb, _SkyTint.rgb, pow(clamp(y, 0.0, 1.0), 0.5))
                     : mix(_HorizonColor.rgb, _GroundColor.rgb, clamp(-y * 4.0, 0.0, 1.0));
    float sun = pow(max(dot(dir, uSunDir), 0.0), 400.0);
    c += uSunColor.rgb * sun;
    fragColor = vec4(c * (_Exposure > 0.0 ? _Exposure : 1.0), 1.0);
}
#endif
