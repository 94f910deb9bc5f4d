// Movie blur: a zoom blur from the centre whose reach grows with _Radius (0..100).
uniform float _Radius;
void main() {
    vec2 dir = vUV - 0.5;
    float reach = _Radius / 100.0 * 0.12;
    vec4 acc = vec4(0.0);
    for (int i = 0; i < 16; ++i) acc += texture(_MainTex, vUV - dir * reach * float(i) / 15.0);
    vec4 blurred = acc / 16.0;
    // plus a small box blur so flat areas soften too
    vec2 o = _TexelSize.xy * (_Radius / 100.0) * 6.0;
    blurred = blurred * 0.6 + 0.1 * (texture(_MainTex, vUV + vec2(o.x, 0)) + texture(_MainTex, vUV - vec2(o.x, 0)) +
                                     texture(_MainTex, vUV + vec2(0, o.y)) + texture(_MainTex, vUV - vec2(0, o.y)));
    fragColor = blurred;
}
