// Mobile bloom. Pass 0 combines the blurred highlights (_Bloom) with the
// image; pass 1 cuts the bright parts out while downsampling (4 taps at
// _OffsetsA/_OffsetsB); pass 2 blurs along the offsets (5 taps).
uniform vec4 _Parameter;   // z threshold, w intensity / (1 - threshold)
uniform vec4 _OffsetsA;
uniform vec4 _OffsetsB;
uniform sampler2D _Bloom;
void main() {
#if PASS == 0
    fragColor = texture(_MainTex, vUV) + texture(_Bloom, vUV);
#elif PASS == 1
    vec4 c = texture(_MainTex, vUV + _OffsetsA.xy) + texture(_MainTex, vUV + _OffsetsA.zw) +
             texture(_MainTex, vUV + _OffsetsB.xy) + texture(_MainTex, vUV + _OffsetsB.zw);
    c *= 0.25;
    fragColor = max(c - _Parameter.z, vec4(0.0)) * _Parameter.w;
#else
    vec4 c = texture(_MainTex, vUV) * 0.225;
    c += texture(_MainTex, vUV + _OffsetsA.xy) * 0.15 + texture(_MainTex, vUV + _OffsetsA.zw) * 0.15;
    c += texture(_MainTex, vUV + _OffsetsB.xy) * 0.2375 + texture(_MainTex, vUV + _OffsetsB.zw) * 0.2375;
    fragColor = c;
#endif
}
