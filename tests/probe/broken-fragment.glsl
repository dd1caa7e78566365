// A fragment shader that does not compile: the statement lacks its semicolon.
void main()
{
    gl_FragColor = vec4(1.0)
}
