// Darkens pixels whose neighbours lie in front of them (a crease test on depth).
uniform float _Intensity;
uniform float _Radius;
void main() {
    vec4 c = texture(_MainTex, vUV);
    if (uDepthParams.z < 0.5) { fragColor = c; return; }
    float d = linearDepth(vUV);
    float occ = 0.0;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.7853982 + hash12(vUV * 97.0) * 0.5;
        vec2 o = vec2(cos(a), sin(a)) * _Radius * _TexelSize.xy * (1.0 + float(i & 1));
        float dn = linearDepth(vUV + o);
        float diff = d - dn;
        occ += clamp(diff / max(d * 0.05, 1e-3), 0.0, 1.0) * step(diff, d * 0.2);
    }
    fragColor = vec4(c.rgb * (1.0 - _Intensity * 0.6 * occ / 8.0), c.a);
}
