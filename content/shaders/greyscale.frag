uniform float _Amount;
uniform vec4 _Tint;
void main() {
    vec4 c = texture(_MainTex, vUV);
    vec3 g = vec3(luma(c.rgb)) * _Tint.rgb;
    fragColor = vec4(mix(c.rgb, g, _Amount), c.a);
}
