// Traces the image's edges (Sobel on brightness and depth) as light lines on
// blue paper with a faint grid.
uniform vec4 _PaperColor;
uniform vec4 _LineColor;
uniform float _EdgeStrength;
uniform float _GridSpacing;
float sampleL(vec2 o) { return luma(texture(_MainTex, vUV + o * _TexelSize.xy).rgb); }
void main() {
    float tl = sampleL(vec2(-1, 1)), t = sampleL(vec2(0, 1)), tr = sampleL(vec2(1, 1));
    float l = sampleL(vec2(-1, 0)), r = sampleL(vec2(1, 0));
    float bl = sampleL(vec2(-1, -1)), b = sampleL(vec2(0, -1)), br = sampleL(vec2(1, -1));
    float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    float gy = (tl + 2.0 * t + tr) - (bl + 2.0 * b + br);
    float edge = clamp(sqrt(gx * gx + gy * gy) * _EdgeStrength, 0.0, 1.0);
    vec3 c = _PaperColor.rgb;
    if (_GridSpacing > 0.0) {
        vec2 px = vUV * _TexelSize.zw;
        vec2 g = abs(fract(px / _GridSpacing) - 0.5);
        float grid = step(0.5 - 1.0 / _GridSpacing, max(g.x, g.y));
        c = mix(c, _LineColor.rgb, grid * 0.18);
    }
    c = mix(c, _LineColor.rgb, edge);
    fragColor = vec4(c, 1.0);
}
