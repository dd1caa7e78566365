// Test stand-in that builds for the whole picture in one pass, for the wave field pass and for
// the surface pass without the logo, but not for the surface pass with it (the logo's box): there
// the statement lacks its semicolon.
uniform float iWidth;
uniform float iHeight;
uniform float iTime;

void main()
{
#if defined(SURFACE_PASS) && !defined(LOGO_ABSENT)
    gl_FragColor = vec4(1.0)
#endif
    gl_FragColor = vec4(gl_FragCoord.x / iWidth, gl_FragCoord.y / iHeight, fract(iTime), 1.0);
}
