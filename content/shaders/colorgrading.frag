// Looks a colour up in a 256x16 strip of 16 blue slices and blends it in.
uniform sampler2D _Lut;
uniform float _Blend;
vec3 lookup(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    float b = c.b * 15.0;
    float s0 = floor(b), s1 = min(s0 + 1.0, 15.0);
    vec2 uv0 = vec2((s0 * 16.0 + c.r * 15.0 + 0.5) / 256.0, 1.0 - (c.g * 15.0 + 0.5) / 16.0);
    vec2 uv1 = vec2((s1 * 16.0 + c.r * 15.0 + 0.5) / 256.0, uv0.y);
    return mix(texture(_Lut, uv0).rgb, texture(_Lut, uv1).rgb, b - s0);
}
void main() {
    vec4 c = texture(_MainTex, vUV);
    fragColor = vec4(mix(c.rgb, lookup(c.rgb), _Blend), c.a);
}
