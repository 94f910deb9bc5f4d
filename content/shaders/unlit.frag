// Unlit, additive and text surfaces. uMode 0: colour x texture; 1: additive
// with the tint doubled; 2: text (alpha from the texture's red or alpha).
// uFade takes alpha away in mode 0 (1 - _Phase for shaders that fade by it);
// uTinted multiplies mode 0 by twice the tint, as alpha-blended particles do.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 _Color;
uniform vec4 _TintColor;
uniform sampler2D _MainTex;
uniform float uHasMainTex;
uniform int uMode;
uniform float uFade;
uniform float uTinted;
void main() {
    vec4 t = uHasMainTex > 0.5 ? texture(_MainTex, vUV) : vec4(1.0);
    vec4 c;
    if (uMode == 1) {
        c = 2.0 * _TintColor * vColor * t;
        c.rgb *= c.a;
        fragColor = vec4(c.rgb, c.a);
        return;
    } else if (uMode == 2) {
        c = _Color * vColor;
        c.a *= max(t.a < 1.0 ? t.a : t.r, 0.0);
    } else {
        c = _Color * vColor * t;
        if (uTinted > 0.5) c *= 2.0 * _TintColor;
        c.a *= 1.0 - uFade;
    }
    fragColor = vec4(applyFog(c.rgb, vWorld), c.a);
}
