// A small FXAA: blend across edges found from local brightness contrast.
uniform float _EdgeThreshold;
void main() {
    vec2 t = _TexelSize.xy;
    vec3 m = texture(_MainTex, vUV).rgb;
    float lm = luma(m);
    float ln = luma(texture(_MainTex, vUV + vec2(0, t.y)).rgb);
    float ls = luma(texture(_MainTex, vUV - vec2(0, t.y)).rgb);
    float le = luma(texture(_MainTex, vUV + vec2(t.x, 0)).rgb);
    float lw = luma(texture(_MainTex, vUV - vec2(t.x, 0)).rgb);
    float lo = min(lm, min(min(ln, ls), min(le, lw)));
    float hi = max(lm, max(max(ln, ls), max(le, lw)));
    if (hi - lo < max(0.0312, hi * _EdgeThreshold)) { fragColor = vec4(m, 1.0); return; }
    vec2 dir = vec2(-((ln) - (ls)), (le) - (lw));
    dir = normalize(dir + 1e-6) * t;
    vec3 a = 0.5 * (texture(_MainTex, vUV + dir * (1.0 / 3.0 - 0.5)).rgb + texture(_MainTex, vUV + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(_MainTex, vUV - dir * 0.5).rgb + texture(_MainTex, vUV + dir * 0.5).rgb);
    float lb = luma(b);
    fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
