#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

// The reference shader: the animation drawn step by step as described, for tests and benchmarks
// to hold the shipped drawing to. It favours plainness over speed; the saver never runs it.
//
// The whole picture: a dark liquid surface lit from the upper right, a white logo gliding over it
// and bouncing off the screen edges, and rainbow waves sent out from every contact with an edge.
// Nothing is kept between frames: the logo's path and its last five contacts are worked out
// afresh for every pixel from the time and the size of the drawing area alone.
//
// Three spaces are used: screen units (origin at the centre, y up, half the drawing height per
// unit), cell units (the unfolded path's grid, one cell per travel area) and logo units (screen
// units divided by logoScale, origin at the logo's centre).

uniform float iWidth;  // W, the drawing area's width in pixels
uniform float iHeight; // H, its height in pixels
uniform float iTime;   // half the seconds since the widget was made

// ---- Constants ------------------------------------------------------------------------------

// The motion.
const vec2 directionWeights = vec2(9.0, 16.0); // times screenSize, normalised: the direction
const float speedDivisor = 1.5;                // screen units travelled = iTime / 1.5
const float logoScale = 0.1;                   // screen units per logo unit
const vec2 logoHalfExtent = vec2(2.0, 0.85);   // in logo units
const vec2 startOffset = vec2(0.5, 0.5);       // unfolded position at time 0
const int crossingsDrawn = 5;                  // the most recent contact and four before it
const float nudge = 0.00001;                   // screen units back past a crossing
const float sampleOffset = 0.8;                // divided by H: the two neighbouring samples

// The waves.
const float waveSpeed = 1.5; // wave radius = 1.5 x hitDist
const float frequency = 2.0; // waves per screen unit
const float pi = 3.14159265359;
const float ripplePhaseShift = -pi / 2.0;
const float paletteFactor = 6.28318;
const vec3 paletteA = vec3(0.5, 0.5, 0.5);
const vec3 paletteB = vec3(0.5, 0.5, 0.5);
const vec3 paletteC = vec3(1.0, 1.0, 1.0);
const vec3 paletteD = vec3(0.0, 0.33, 0.67);
const float contactLife = 3.0;      // hitDist at which a contact's waves are gone
const float frontBandOutside = 0.2; // the waves fade in across this band outside the front
const float frontBandInside = 0.5;  // ... and this one inside it
const float innerFade = 4.0;        // screen units inside the front at which they have died away
const float tintExponent = 4.0;
const float heightGain = 1.9; // divided by the frequency
const float flatSlope = 0.0001;

// The lighting.
const float slopeGain = 2.0;
const float slopeSaturation = 10.0; // divided by H
const float baseColourDivisor = 3.0;
const vec3 lightDirection = vec3(1.0, 2.0, 2.0); // normalised where it is used
const float viewRayDepth = -10.0;
const float specularExponent = 16.0;
const float fresnelBase = 0.04;
const float fresnelExponent = 5.0;
const float diffuseGain = 5.0;
const float ambient = 0.2;
const float specularGain = 5.0;
const float gammaExponent = 1.0 / 1.5;
const float alphaScale = 0.3;

// ---- Quantities of the whole frame ----------------------------------------------------------

// The drawing area in screen units.
vec2 screenSize()
{
    return vec2(2.0 * iWidth / iHeight, 2.0);
}

// The direction of travel: 45 degrees on a 16:9 area, (0.6, 0.8) on 4:3.
vec2 dir()
{
    return normalize(directionWeights * screenSize());
}

// How far the logo's centre stays from the screen edges.
vec2 logoSize()
{
    return logoHalfExtent * logoScale;
}

// The rectangle, centred on the drawing area, in which the logo's centre moves.
vec2 travelArea()
{
    return screenSize() - 2.0 * logoSize();
}

// ---- Shapes (logo units; negative inside) ---------------------------------------------------

// An ellipse with semi-axes a about the origin.
float ellip(vec2 u, vec2 a)
{
    return (length(u / a) - 1.0) * min(a.x, a.y);
}

// The right half of that ellipse, continued to the left without end as a band.
float halfEllip(vec2 u, vec2 a)
{
    return ellip(vec2(max(0.0, u.x), u.y), a);
}

// A D: a band from x = -0.5 closed on the right by a half-ellipse, with its counter cut out. Left
// of x = -0.15 the counter only stays as a slit between y = 0.2 and 0.3 that runs out through the
// left side and parts the top of the upright stroke from the top bar.
float letterD(vec2 u)
{
    float outerShape = max(halfEllip(u, vec2(0.8, 0.5)), -u.x - 0.5);
    float counter = max(halfEllip(u, vec2(0.45, 0.3)), min(0.2 - u.y, -u.x - 0.15));
    return max(outerShape, -counter);
}

// A V: two strokes 0.3 wide meeting at the apex (0, -0.7), and a bar from y = 0.3 to 0.5 with the
// V's opening cut out of it, limited to x from -1.4 to 0.8; the bar joins the V to the Ds' tops.
float letterV(vec2 u)
{
    float edge = dot(vec2(abs(u.x), u.y + 0.7), normalize(vec2(1.0, -0.55)));
    float outerShape = min(edge, 0.3 - u.y);
    float innerShape = min(edge + 0.3, 0.5 - u.y);
    return max(max(outerShape, -innerShape), abs(u.x + 0.3) - 1.1);
}

// The flat ring under the letters: a wide ellipse with a small one cut from its middle.
float discRing(vec2 u)
{
    vec2 c = u + vec2(0.0, 0.95);
    return max(ellip(c, vec2(1.8, 0.25)), -ellip(c, vec2(0.45, 0.09)));
}

// The whole logo about its centre: D, V, D and the ring, all leaning right going up.
float logoDistance(vec2 u)
{
    vec2 r = u - vec2(0.035, 0.345); // the letters' origin, seen from the logo's centre
    vec2 z = vec2(r.x - 0.2 * r.y, r.y);
    return min(min(letterV(z), discRing(z)),
               min(letterD(z + vec2(1.3, 0.0)), letterD(z - vec2(1.1, 0.0))));
}

// ---- The path (cell units) ------------------------------------------------------------------

// Where the path last crossed a cell boundary before reaching x. Followed backwards from x, the
// path meets the cell's left and bottom edges; as it always runs up and to the right, the nearer
// of the two is the larger on each axis: the edge through which it entered the cell.
vec2 calcHitPos(vec2 x)
{
    vec2 cell = floor(x);
    vec2 f = x - cell;
    vec2 area = travelArea();
    vec2 d = dir();
    float slope = (d.y * area.x) / (d.x * area.y);
    vec2 onLeftEdge = vec2(0.0, f.y - slope * f.x);
    vec2 onBottomEdge = vec2(f.x - f.y / slope, 0.0);
    return max(onLeftEdge, onBottomEdge) + cell;
}

// Folds the unfolded path into the travel area (0 to 1 on each axis): every second cell is
// mirrored, which turns the straight path into one that bounces. The parity is floored, so cell
// -1 is mirrored and cell -2 is not, as for the cells ahead.
vec2 flip(vec2 x)
{
    vec2 cell = floor(x);
    vec2 f = x - cell;
    vec2 odd = mod(cell, 2.0);
    return vec2(odd.x < 0.5 ? f.x : 1.0 - f.x, odd.y < 0.5 ? f.y : 1.0 - f.y);
}

// +1 or -1; zero counts as positive.
float stepSign(float v)
{
    return v >= 0.0 ? 1.0 : -1.0;
}

// The screen edge to push a crossing onto, for q relative to the travel area's centre: a point in
// the left or right quarter (as divided by the diagonals) goes sideways, one in the top or bottom
// quarter up or down. Exactly on a corner it goes sideways at the top and down at the bottom.
vec2 compassDir(vec2 q)
{
    if (stepSign(q.x - q.y) * stepSign(-q.x - q.y) > 0.0)
        return vec2(0.0, stepSign(q.y));
    return vec2(stepSign(q.x), 0.0);
}

// ---- Long runs ------------------------------------------------------------------------------
//
// The unfolded position grows without end, and single precision cannot hold where the logo is
// inside its cell once the position has grown large: after a quarter of an hour on a 16:9 screen
// the nudge back past a crossing would no longer leave it, the same contact would be drawn five
// times and the earlier waves would vanish. But folded, the motion on each axis repeats after two
// cells (one out, one mirrored back), so whole periods can come off iTime, per axis, before it
// is scaled onto the path: the picture stays the same and the position keeps its full precision.
// For that the period itself must be known far better than single precision can say, since a
// day holds thousands of periods: it is worked out as a pair of floats (value = x + y) with
// exact products and sums. Each step multiplies by opaqueOne(), which the compiler cannot know
// to be 1, so that it does not simplify the error terms away (Mesa's compiler does otherwise).

float opaqueOne()
{
    return step(0.0, iHeight);
}

// a + b as a pair: the rounded sum and what the rounding lost.
vec2 twoSum(float a, float b)
{
    float s = (a + b) * opaqueOne();
    float v = (s - a) * opaqueOne();
    return vec2(s, (a - (s - v)) + (b - v));
}

// a + b as a pair, for |a| >= |b|.
vec2 quickTwoSum(float a, float b)
{
    float s = (a + b) * opaqueOne();
    return vec2(s, b - (s - a) * opaqueOne());
}

// a as a sum of two halves of 12 significant bits each, whose products are exact.
vec2 split(float a)
{
    float c = 4097.0 * a * opaqueOne();
    float high = c - (c - a) * opaqueOne();
    return vec2(high, a - high);
}

// a x b as a pair: the rounded product and what the rounding lost.
vec2 twoProd(float a, float b)
{
    float p = a * b * opaqueOne();
    vec2 x = split(a);
    vec2 y = split(b);
    return vec2(p, ((x.x * y.x - p) + x.x * y.y + x.y * y.x) + x.y * y.y);
}

vec2 pairAdd(vec2 a, vec2 b)
{
    vec2 s = twoSum(a.x, b.x);
    return quickTwoSum(s.x, s.y + a.y + b.y);
}

vec2 pairMul(vec2 a, vec2 b)
{
    vec2 p = twoProd(a.x, b.x);
    return quickTwoSum(p.x, p.y + (a.x * b.y + a.y * b.x));
}

vec2 pairDiv(vec2 a, vec2 b)
{
    float q = a.x / b.x;
    vec2 rest = pairAdd(a, -pairMul(b, vec2(q, 0.0)));
    return quickTwoSum(q, rest.x / b.x);
}

vec2 pairSqrt(vec2 a)
{
    float r = sqrt(a.x);
    vec2 rest = pairAdd(a, -twoProd(r, r));
    return quickTwoSum(r, rest.x / (2.0 * r));
}

// The time the logo takes to cross two cells on each axis, as a pair of floats per axis
// (x, y: the across period; z, w: the up-and-down one). It is 2 x speedDivisor x travelArea /
// dir, worked out from the whole numbers W and H: with Q = (9 x 2W)^2 + (16 x 2H)^2, the
// direction is (18W, 32H) / sqrt(Q), and so the periods are sqrt(Q) (5W - H) / (15 W H) across
// and sqrt(Q) 549 / (3200 H) up and down (549 / 3200 = 3 x 1.83 / 32).
vec4 motionPeriods()
{
    vec2 q = pairAdd(twoProd(2.0 * directionWeights.x * iWidth, 2.0 * directionWeights.x * iWidth),
                     twoProd(2.0 * directionWeights.y * iHeight, 2.0 * directionWeights.y * iHeight));
    vec2 root = pairSqrt(q);
    vec2 across = pairDiv(pairMul(root, vec2(5.0 * iWidth - iHeight, 0.0)),
                          twoProd(15.0 * iWidth, iHeight));
    vec2 upAndDown = pairDiv(pairMul(root, vec2(549.0, 0.0)), twoProd(3200.0, iHeight));
    return vec4(across, upAndDown);
}

// time less whole periods. The period's larger part is split once more into a coarse piece with
// few mantissa bits, whose multiples are exact for millions of seconds, and the rest, so that
// every subtraction but the last, tiny one is exact.
float withoutWholePeriods(float time, vec2 period)
{
    float periods = floor(time / period.x);
    float coarse = floor(period.x * 8.0) / 8.0;
    float rest = period.x - coarse;
    float middle = floor(rest * 4096.0) / 4096.0;
    float fine = rest - middle;
    return (((time - periods * coarse) - periods * middle) - periods * fine) - periods * period.y;
}

// iTime for each axis, less whole periods of that axis. In the first periods (ten seconds or
// more) it is iTime itself.
vec2 periodicTime()
{
    vec4 periods = motionPeriods();
    return vec2(withoutWholePeriods(iTime, periods.xy), withoutWholePeriods(iTime, periods.zw));
}

// ---- The waves (screen units) ---------------------------------------------------------------

// The cosine palette.
vec3 pal(float t, vec3 a, vec3 b, vec3 c, vec3 d)
{
    return a + b * cos(paletteFactor * (c * t + d));
}

// A rainbow: red, green and blue a third of a turn apart.
vec3 spectrum(float t)
{
    return pal(t, paletteA, paletteB, paletteC, paletteD);
}

// The reflection of s across the line n . x + o = 0.
vec2 ref(vec2 s, vec2 n, float o)
{
    return s - 2.0 * (dot(n, s) + o) * n;
}

// The waves of one image h of a contact, at the point q. They run out from h at 1.5 times
// hitDist; near the front they are tinted by the rainbow, further in they are grey ripples, and
// they die away as the logo travels on.
void drawHit(inout float height, inout vec3 colour, vec2 q, vec2 h, float hitDist)
{
    float d = length(q - h);
    float w = d - waveSpeed * hitDist; // negative inside the front
    vec3 tint = vec3(1.0) - spectrum(frequency * hitDist - frequency * w);
    float ripple = sin(2.0 * pi * frequency * w + ripplePhaseShift);

    // Full at the moment of contact, gone once the logo has travelled three cells past it.
    float u = clamp((contactLife - hitDist) / contactLife, 0.0, 1.0);
    // Rising across the band from 0.2 outside the front to 0.5 inside it.
    float v = clamp((frontBandOutside - w) / (frontBandOutside + frontBandInside), 0.0, 1.0);
    // Fading out towards 4 screen units inside the front.
    float fade = clamp((w + innerFade) / innerFade, 0.0, 1.0);
    float strength = u * u * (3.0 - 2.0 * u) * (v * v * (3.0 - 2.0 * v)) * fade;

    float tintWeight = pow(strength, tintExponent);
    colour *= (1.0 - tintWeight) + tintWeight * tint;
    height -= ripple * strength * heightGain / frequency;
}

// The waves of one contact s (on a screen edge) at q, as mirrored by the four edges. The image
// across the contact's own edge is the contact itself; the other three are its reflections.
void drawReflectedHit(inout float height, inout vec3 colour, vec2 q, vec2 s, float hitDist)
{
    // A faint slope away from the centre, so that a surface without waves still has a normal.
    height += flatSlope * length(q);

    float aspect = iWidth / iHeight;
    drawHit(height, colour, q, ref(s, vec2(0.0, 1.0), 1.0), hitDist);     // across the bottom edge
    drawHit(height, colour, q, ref(s, vec2(0.0, -1.0), 1.0), hitDist);    // across the top edge
    drawHit(height, colour, q, ref(s, vec2(1.0, 0.0), aspect), hitDist);  // across the left edge
    drawHit(height, colour, q, ref(s, vec2(-1.0, 0.0), aspect), hitDist); // across the right edge
}

// ---- The lighting ---------------------------------------------------------------------------

// The surface lit from the upper right front, seen from in front of the screen: a diffuse part
// tinted by the waves and a specular glint that is the same on every channel.
vec3 lighting(vec3 baseColour, vec3 normal, vec2 p)
{
    vec3 toLight = normalize(lightDirection);
    vec3 view = normalize(vec3(p, viewRayDepth));
    vec3 halfVector = normalize(toLight - view);
    float dif = clamp(dot(normal, toLight), 0.0, 1.0);
    float fresnel = fresnelBase
        + (1.0 - fresnelBase) * pow(clamp(1.0 + dot(halfVector, view), 0.0, 1.0), fresnelExponent);
    float spe = pow(clamp(dot(normal, halfVector), 0.0, 1.0), specularExponent) * dif * fresnel;
    return baseColour * (diffuseGain * dif + ambient) + specularGain * spe;
}

// ---- The picture ----------------------------------------------------------------------------

void main()
{
    // This pixel in screen units, y up.
    vec2 p = (2.0 * gl_FragCoord.xy - vec2(iWidth, iHeight)) / iHeight;

    // Where the logo is on its unfolded path, in cells; it starts in the middle of its first cell.
    vec2 area = travelArea();
    vec2 m = (dir() * periodicTime() / speedDivisor) / area + startOffset;

    // Accumulators: the pixel itself, a sample 0.4 pixel to its right and one 0.4 pixel above.
    // Only the pixel's own colour is used; the neighbours' heights give the slope.
    float sampleStep = sampleOffset / iHeight;
    float height1 = 0.0;
    float height2 = 0.0;
    float height3 = 0.0;
    vec3 colour1 = vec3(1.0);
    vec3 colour2 = vec3(1.0);
    vec3 colour3 = vec3(1.0);

    // The most recent contact, then each one before it: stepping a hair back from a crossing
    // puts the point in the cell before, whose entry is the crossing before.
    vec2 hit = calcHitPos(m);
    for (int k = 0; k < crossingsDrawn; ++k) {
        if (k > 0)
            hit = calcHitPos(hit - vec2(nudge) / area);
        float hitDist = length(hit - m);

        // The crossing's place in the travel area, then on the screen edge it touched.
        vec2 g = flip(hit);
        vec2 s = (g - 0.5) * area;
        s += logoSize() * compassDir(g - 0.5);

        drawReflectedHit(height1, colour1, p, s, hitDist);
        drawReflectedHit(height2, colour2, p + vec2(sampleStep, 0.0), s, hitDist);
        drawReflectedHit(height3, colour3, p + vec2(0.0, sampleStep), s, hitDist);
    }

    // The surface's normal from its slope, leaning at most 45 degrees toward falling height.
    float fx = slopeGain * (height1 - height2);
    float fy = slopeGain * (height1 - height3);
    float ff = length(vec2(fx, fy));
    float ee = clamp(ff / (slopeSaturation / iHeight), 0.0, 1.0);
    vec3 normal = normalize(vec3(fx * ee, fy * ee, ff));

    // Black where no wave reached, tinted where waves passed.
    vec3 baseColour = clamp(vec3(1.0) - colour1, 0.0, 1.0) / baseColourDivisor;
    vec3 colour = lighting(baseColour, normal, p);

    // The logo on top in flat white, its edge softened over about one pixel.
    vec2 logoCentre = (flip(m) - 0.5) * area;
    float edge = logoDistance((p - logoCentre) / logoScale);
    float coverage = 1.0 - clamp(edge / fwidth(edge), 0.0, 1.0);
    colour = colour * (1.0 - coverage) + coverage;

    colour = pow(colour, vec3(gammaExponent));
    gl_FragColor = vec4(colour, (height1 * 0.5 + 0.5) * alphaScale);
}
