// Fog shared by the scene programs: x mode (0 off, 1 linear, 2 exp, 3 exp2), y density, z start, w end.
uniform vec4 uFogColor;
uniform vec4 uFogParams;
uniform vec3 uEye;
vec3 applyFog(vec3 c, vec3 world) {
    if (uFogParams.x < 0.5) return c;
    float d = length(world - uEye);
    float f;
    if (uFogParams.x < 1.5) f = clamp((uFogParams.w - d) / max(uFogParams.w - uFogParams.z, 1e-4), 0.0, 1.0);
    else if (uFogParams.x < 2.5) f = exp(-uFogParams.y * d);
    else f = exp(-(uFogParams.y * d) * (uFogParams.y * d));
    return mix(uFogColor.rgb, c, f);
}
