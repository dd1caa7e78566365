// Test stand-in that builds for the whole picture in one pass and for the surface passes, but not
// for the wave field pass: there the statement lacks its semicolon.
uniform float iWidth;
uniform float iHeight;
uniform float iTime;

void main()
{
#ifdef WAVE_FIELD_PASS
    gl_FragColor = vec4(1.0)
#endif
    gl_FragColor = vec4(gl_FragCoord.x / iWidth, gl_FragCoord.y / iHeight, fract(iTime), 1.0);
}
