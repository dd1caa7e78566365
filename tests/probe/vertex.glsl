// Test stand-in for the saver's vertex shader: the fixed-function transform, nothing else.
void main()
{
    gl_Position = ftransform();
}
