// Test stand-in for the saver's fragment shader. Red and green run from 0 to 1 across the
// drawing size it is given, so a picture shows whether that size is the drawn one; blue
// carries the time, so that all three inputs are in use.
uniform float iWidth;
uniform float iHeight;
uniform float iTime;

void main()
{
    gl_FragColor = vec4(gl_FragCoord.x / iWidth, gl_FragCoord.y / iHeight, fract(iTime), 1.0);
}
