// A half-sphere lens: magnifies the middle and darkens towards the rim.
uniform float _Distortion;
uniform float _Vignette;
void main() {
    vec2 p = vUV - 0.5;
    float r2 = dot(p, p) * 4.0;
    vec2 uv = 0.5 + p * (1.0 - _Distortion * 0.5 * (1.0 - clamp(r2, 0.0, 1.0)));
    vec4 c = texture(_MainTex, uv);
    c.rgb *= 1.0 - _Vignette * smoothstep(0.4, 1.2, r2);
    fragColor = c;
}
