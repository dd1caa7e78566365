// A trivial fragment shader, the floor of what a frame costs: a colour gradient over the drawing.
// For `saver-report --shader tools/trivial.glsl`, with and without `--bare`.
uniform float iWidth;
uniform float iHeight;

void main()
{
    gl_FragColor = vec4(gl_FragCoord.x / iWidth, gl_FragCoord.y / iHeight, 0.5, 1.0);
}
