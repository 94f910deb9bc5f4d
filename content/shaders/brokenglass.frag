// Glass cracks around impact points: radial spokes and broken rings, with
// the image refracted across the cracks. Each _Impact<i> is (u, v, radius,
// strength 0..1); only the first _ImpactCount are drawn, and _ImpactSlots
// hold each one's place in the filter's table, which seeds its pattern.
// The pattern depends on the impacts and the image size only, so pass 1
// bakes it (crack, shift) into a float image once and pass 2 draws each
// frame from that; pass 0 works it out per pixel.
uniform vec4 _Impact0, _Impact1, _Impact2, _Impact3, _Impact4, _Impact5;
uniform vec4 _Impact6, _Impact7, _Impact8, _Impact9, _Impact10, _Impact11;
uniform vec4 _ImpactSlots0, _ImpactSlots1, _ImpactSlots2;
uniform float _ImpactCount;
uniform sampler2D _Cracks;
vec4 impact(int i) {
    if (i == 0) return _Impact0; if (i == 1) return _Impact1; if (i == 2) return _Impact2;
    if (i == 3) return _Impact3; if (i == 4) return _Impact4; if (i == 5) return _Impact5;
    if (i == 6) return _Impact6; if (i == 7) return _Impact7; if (i == 8) return _Impact8;
    if (i == 9) return _Impact9; if (i == 10) return _Impact10; return _Impact11;
}
float slot(int i) {
    vec4 s = i < 4 ? _ImpactSlots0 : i < 8 ? _ImpactSlots1 : _ImpactSlots2;
    int k = i - (i / 4) * 4;
    return k == 0 ? s.x : k == 1 ? s.y : k == 2 ? s.z : s.w;
}
// x: crack strength 0..1, yz: uv shift of the refraction.
vec3 cracks(vec2 uv) {
    float aspect = _TexelSize.z / max(_TexelSize.w, 1.0);
    float crack = 0.0;
    vec2 shift = vec2(0.0);
    for (int i = 0; i < 12; ++i) {
        if (float(i) >= _ImpactCount) break;
        vec4 im = impact(i);
        if (im.w <= 0.0) continue;
        float id = slot(i);
        vec2 d = (uv - im.xy) * vec2(aspect, 1.0);
        float r = length(d);
        float R = im.z;
        if (r > R) continue;
        float fall = 1.0 - r / R;
        float ang = atan(d.y, d.x);
        // spokes: 9 to 14 per impact, jittered by the impact's hash
        float n = 9.0 + floor(hash12(im.xy) * 6.0);
        float seg = ang / 6.2831853 * n + hash12(im.yx) * 3.0;
        float cell = floor(seg);
        float wob = (hash12(vec2(cell, id)) - 0.5) * 0.35;
        float distToSpoke = abs(fract(seg + wob * r / R) - 0.5) * 2.0;   // 1 on the spoke centre line
        float width = 0.04 + 0.02 / (r * 40.0 + 1.0);
        float spoke = smoothstep(1.0 - width, 1.0, distToSpoke) * smoothstep(0.0, 0.15, fall + 0.05);
        // rings broken between spokes
        float ringR = R * (0.25 + 0.5 * hash12(vec2(cell, 7.0 + id)));
        float ring = (1.0 - smoothstep(0.0, 0.004, abs(r - ringR))) * step(0.5, hash12(vec2(cell, 3.0 + id)));
        // star at the centre
        float core = 1.0 - smoothstep(0.0, R * 0.08, r);
        float m = clamp(spoke + ring + core, 0.0, 1.0) * im.w * (0.35 + 0.65 * fall);
        crack = max(crack, m);
        shift += normalize(d + 1e-5) * m * 0.006;
    }
    return vec3(crack, shift);
}
vec4 glass(vec3 k) {
    vec4 c = texture(_MainTex, vUV + k.yz);
    c.rgb = mix(c.rgb, vec3(0.92, 0.96, 1.0), k.x * 0.85);
    return c;
}
void main() {
#if PASS == 1
    fragColor = vec4(cracks(vUV), 1.0);
#elif PASS == 2
    fragColor = glass(texelFetch(_Cracks, ivec2(gl_FragCoord.xy), 0).xyz);
#else
    fragColor = glass(cracks(vUV));
#endif
}
