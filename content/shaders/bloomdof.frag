// Depth of field over the image (a disc of taps scaled by the distance from
// the focus plane) with the bloom added on top.
uniform sampler2D _Bloom;
uniform float _BloomOn;
uniform vec4 _Focus;   // distance, range, near, far
void main() {
    vec4 c = texture(_MainTex, vUV);
    float coc = 0.0;
    if (uDepthParams.z > 0.5) coc = clamp(abs(linearDepth(vUV) - _Focus.x) / _Focus.y, 0.0, 1.0);
    if (coc > 0.01) {
        vec4 acc = c;
        float r = coc * 6.0;
        for (int i = 0; i < 12; ++i) {
            float a = float(i) * 0.5235988;
            acc += texture(_MainTex, vUV + vec2(cos(a), sin(a)) * r * _TexelSize.xy);
        }
        c = acc / 13.0;
    }
    fragColor = c + texture(_Bloom, vUV) * _BloomOn;
}
