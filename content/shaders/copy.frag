void main() { fragColor = texture(_MainTex, vUV); }
