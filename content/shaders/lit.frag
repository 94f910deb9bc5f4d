// Lit surfaces: ambient plus up to eight directional or point lights, an
// optional specular highlight, rim light, dissolve cut and outline pass.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float uHasMainTex;
uniform vec4 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // w 0: directional, xyz = direction the light shines; w 1: point position
uniform vec4 uLightColor[8];  // rgb = colour x intensity, a = range
uniform float uSpecular;
uniform float uGloss;
uniform vec4 _SpecColor;
uniform float uRim;
uniform vec4 _RimColor;
uniform float _RimPower;
uniform float uDissolve;
uniform float _SliceAmount;
uniform sampler2D _SliceGuide;
uniform float uHasSliceGuide;
uniform float uOutlinePass;
uniform vec4 _OutlineColor;
uniform vec4 _EmissionColor;
void main() {
    vec4 albedo = _Color * vColor;
    if (uHasMainTex > 0.5) albedo *= texture(_MainTex, vUV);
    if (uDissolve > 0.5) {
        float guide = uHasSliceGuide > 0.5 ? texture(_SliceGuide, vUV).r
                                           : fract(sin(dot(floor(vUV * 64.0), vec2(12.9898, 78.233))) * 43758.5453);
        if (guide - _SliceAmount < 0.0) discard;
    }
    if (uOutlinePass > 0.5) { fragColor = vec4(_OutlineColor.rgb, 1.0); return; }
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    if (dot(n, v) < 0.0) n = -n;   // two-sided
    vec3 light = uAmbient.rgb;
    vec3 spec = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float att = 1.0;
        if (uLightPos[i].w < 0.5) {
            l = normalize(-uLightPos[i].xyz);
        } else {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float r = max(uLightColor[i].a, 1e-3);
            att = clamp(1.0 - dist / r, 0.0, 1.0);
            att *= att;
        }
        float ndl = max(dot(n, l), 0.0);
        light += uLightColor[i].rgb * ndl * att;
        if (uSpecular > 0.5 && ndl > 0.0) {
            vec3 h = normalize(l + v);
            float p = exp2(uGloss * 10.0 + 1.0);
            spec += uLightColor[i].rgb * _SpecColor.rgb * pow(max(dot(n, h), 0.0), p) * att;
        }
    }
    vec3 c = albedo.rgb * light + spec + _EmissionColor.rgb;
    if (uRim > 0.5) {
        float rim = 1.0 - clamp(dot(v, n), 0.0, 1.0);
        c += _RimColor.rgb * pow(rim, max(_RimPower, 0.01));
    }
    fragColor = vec4(applyFog(c, vWorld), albedo.a);
}
