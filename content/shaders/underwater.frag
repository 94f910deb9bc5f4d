// Under water: wavy refraction, a blue-green tint and haze that thickens
// towards the bottom of the view.
uniform vec4 _Tint;
uniform float _Strength;
uniform float _Wave;
uniform float _Speed;
void main() {
    vec2 uv = vUV;
    uv.x += sin(uv.y * 40.0 + _Time * _Speed * 3.0) * _Wave;
    uv.y += cos(uv.x * 30.0 + _Time * _Speed * 2.0) * _Wave * 0.6;
    vec4 c = texture(_MainTex, uv);
    vec3 water = c.rgb * _Tint.rgb * 1.6 + _Tint.rgb * 0.25;
    float haze = _Strength * (0.75 + 0.25 * (1.0 - vUV.y));
    fragColor = vec4(mix(c.rgb, water, clamp(haze, 0.0, 1.0)), c.a);
}
