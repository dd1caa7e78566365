#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

// The rectangle goes through the fixed-function transform as it is: the drawing's matrices stretch
// it over the whole drawing area, and the fragment shader makes every pixel.

void main()
{
    gl_Position = ftransform();
}
