#version 400 compatibility

// The animation as the saver's fragment shader draws it, with the path, the crossings and the
// wave distances worked out in double precision from the same single-precision "iTime": the
// picture a long run should keep showing. Only the bounded last steps (sines, cosines, powers,
// which GLSL has for single precision only, and the logo's edge) are taken in single precision.
// A plain, direct transcription: nothing here is reduced or rearranged. The time comes from
// animationTime(), which a test may replace by a double-precision constant: a single-precision
// iTime cannot tell apart frames a few milliseconds apart after days of running.

uniform float iWidth;
uniform float iHeight;
uniform float iTime;

const double pi = 3.14159265359LF;

double animationTime()
{
    return double(iTime);
}

dvec2 screenSize()
{
    return dvec2(2.0LF * double(iWidth) / double(iHeight), 2.0LF);
}

dvec2 dir()
{
    return normalize(dvec2(9.0LF, 16.0LF) * screenSize());
}

dvec2 logoSize()
{
    return dvec2(2.0LF, 0.85LF) * 0.1LF;
}

dvec2 travelArea()
{
    return screenSize() - 2.0LF * logoSize();
}

float ellip(vec2 u, vec2 a)
{
    return (length(u / a) - 1.0) * min(a.x, a.y);
}

float halfEllip(vec2 u, vec2 a)
{
    return ellip(vec2(max(0.0, u.x), u.y), a);
}

float letterD(vec2 u)
{
    float outerShape = max(halfEllip(u, vec2(0.8, 0.5)), -u.x - 0.5);
    float counter = max(halfEllip(u, vec2(0.45, 0.3)), min(0.2 - u.y, -u.x - 0.15));
    return max(outerShape, -counter);
}

float letterV(vec2 u)
{
    float edge = dot(vec2(abs(u.x), u.y + 0.7), normalize(vec2(1.0, -0.55)));
    float outerShape = min(edge, 0.3 - u.y);
    float innerShape = min(edge + 0.3, 0.5 - u.y);
    return max(max(outerShape, -innerShape), abs(u.x + 0.3) - 1.1);
}

float discRing(vec2 u)
{
    vec2 c = u + vec2(0.0, 0.95);
    return max(ellip(c, vec2(1.8, 0.25)), -ellip(c, vec2(0.45, 0.09)));
}

float logoDistance(vec2 u)
{
    vec2 r = u - vec2(0.035, 0.345);
    vec2 z = vec2(r.x - 0.2 * r.y, r.y);
    return min(min(letterV(z), discRing(z)),
               min(letterD(z + vec2(1.3, 0.0)), letterD(z - vec2(1.1, 0.0))));
}

dvec2 calcHitPos(dvec2 x)
{
    dvec2 cell = floor(x);
    dvec2 f = x - cell;
    dvec2 area = travelArea();
    dvec2 d = dir();
    double k = (d.y * area.x) / (d.x * area.y);
    return max(dvec2(0.0LF, f.y - k * f.x), dvec2(f.x - f.y / k, 0.0LF)) + cell;
}

dvec2 flip(dvec2 x)
{
    dvec2 cell = floor(x);
    dvec2 f = x - cell;
    dvec2 odd = mod(cell, 2.0LF);
    return dvec2(odd.x < 0.5LF ? f.x : 1.0LF - f.x, odd.y < 0.5LF ? f.y : 1.0LF - f.y);
}

double stepSign(double v)
{
    return v >= 0.0LF ? 1.0LF : -1.0LF;
}

dvec2 compassDir(dvec2 q)
{
    if (stepSign(q.x - q.y) * stepSign(-q.x - q.y) > 0.0LF)
        return dvec2(0.0LF, stepSign(q.y));
    return dvec2(stepSign(q.x), 0.0LF);
}

vec3 spectrum(float t)
{
    return vec3(0.5) + vec3(0.5) * cos(6.28318 * (vec3(1.0) * t + vec3(0.0, 0.33, 0.67)));
}

void drawHit(inout double height, inout vec3 colour, dvec2 q, dvec2 h, double hitDist)
{
    double d = length(q - h);
    double w = d - 1.5LF * hitDist;
    vec3 tint = vec3(1.0) - spectrum(float(2.0LF * hitDist - 2.0LF * w));
    double ripple = double(sin(float(2.0LF * pi * 2.0LF * w - pi / 2.0LF)));
    double u = clamp((3.0LF - hitDist) / 3.0LF, 0.0LF, 1.0LF);
    double v = clamp((0.2LF - w) / 0.7LF, 0.0LF, 1.0LF);
    double b = u * u * (3.0LF - 2.0LF * u) * (v * v * (3.0LF - 2.0LF * v))
        * clamp((w + 4.0LF) / 4.0LF, 0.0LF, 1.0LF);
    float b4 = float(b * b * b * b);
    colour *= (1.0 - b4) + b4 * tint;
    height -= ripple * b * 1.9LF / 2.0LF;
}

dvec2 ref(dvec2 s, dvec2 n, double o)
{
    return s - 2.0LF * (dot(n, s) + o) * n;
}

void drawReflectedHit(inout double height, inout vec3 colour, dvec2 q, dvec2 s, double hitDist)
{
    height += 0.0001LF * length(q);
    double aspect = double(iWidth) / double(iHeight);
    drawHit(height, colour, q, ref(s, dvec2(0.0LF, 1.0LF), 1.0LF), hitDist);
    drawHit(height, colour, q, ref(s, dvec2(0.0LF, -1.0LF), 1.0LF), hitDist);
    drawHit(height, colour, q, ref(s, dvec2(1.0LF, 0.0LF), aspect), hitDist);
    drawHit(height, colour, q, ref(s, dvec2(-1.0LF, 0.0LF), aspect), hitDist);
}

void main()
{
    double H = double(iHeight);
    dvec2 p = (2.0LF * dvec2(gl_FragCoord.xy) - dvec2(iWidth, iHeight)) / H;
    dvec2 area = travelArea();
    dvec2 m = (dir() * animationTime() / 1.5LF) / area + dvec2(0.5LF);

    double e = 0.8LF / H;
    double h1 = 0.0LF, h2 = 0.0LF, h3 = 0.0LF;
    vec3 c1 = vec3(1.0), c2 = vec3(1.0), c3 = vec3(1.0);
    dvec2 hit = calcHitPos(m);
    for (int k = 0; k < 5; ++k) {
        if (k > 0)
            hit = calcHitPos(hit - dvec2(0.00001LF) / area);
        double hitDist = length(hit - m);
        dvec2 g = flip(hit);
        dvec2 s = (g - 0.5LF) * area + logoSize() * compassDir(g - 0.5LF);
        drawReflectedHit(h1, c1, p, s, hitDist);
        drawReflectedHit(h2, c2, p + dvec2(e, 0.0LF), s, hitDist);
        drawReflectedHit(h3, c3, p + dvec2(0.0LF, e), s, hitDist);
    }

    double fx = 2.0LF * (h1 - h2);
    double fy = 2.0LF * (h1 - h3);
    double ff = length(dvec2(fx, fy));
    double ee = clamp(ff / (10.0LF / H), 0.0LF, 1.0LF);
    vec3 n = vec3(normalize(dvec3(fx * ee, fy * ee, ff)));

    vec3 c = clamp(vec3(1.0) - c1, 0.0, 1.0) / 3.0;
    vec3 L = normalize(vec3(1.0, 2.0, 2.0));
    vec3 V = vec3(normalize(dvec3(p, -10.0LF)));
    vec3 Hv = normalize(L - V);
    float dif = clamp(dot(n, L), 0.0, 1.0);
    float spe = pow(clamp(dot(n, Hv), 0.0, 1.0), 16.0) * dif
        * (0.04 + 0.96 * pow(clamp(1.0 + dot(Hv, V), 0.0, 1.0), 5.0));
    vec3 colour = c * (5.0 * dif + 0.2) + 5.0 * spe;

    dvec2 M = (flip(m) - 0.5LF) * area;
    float D = logoDistance(vec2((p - M) / 0.1LF));
    float a = 1.0 - clamp(D / fwidth(D), 0.0, 1.0);
    colour = colour * (1.0 - a) + a;

    colour = pow(colour, vec3(1.0 / 1.5));
    gl_FragColor = vec4(colour, float(h1 * 0.5LF + 0.5LF) * 0.3);
}
