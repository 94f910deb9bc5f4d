// Shared inputs of the full-screen passes.
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform sampler2D _DepthTex;     // depth of the camera image being filtered
uniform vec4 _TexelSize;         // 1/w, 1/h, w, h
uniform float _Time;
uniform vec4 uDepthParams;       // near, far, has depth
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
float linearDepth(vec2 uv) {
    float z = texture(_DepthTex, uv).r * 2.0 - 1.0;
    float n = uDepthParams.x, f = uDepthParams.y;
    return 2.0 * n * f / (f + n - z * (f - n));
}
float hash12(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
