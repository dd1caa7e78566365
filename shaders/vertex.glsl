#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

// The rectangle goes through the fixed-function transform as it is: the widget's matrices stretch
// it over the whole drawing area, and the fragment shader makes every pixel. Besides, this shader
// works out the one quantity of the frame that is dear to compute, the time on the logo's path
// less whole periods of its motion, once for each corner instead of once for every pixel. The
// value is the same at every corner, and so reaches every pixel unchanged.

uniform float iWidth;  // W, the drawing area's width in pixels
uniform float iHeight; // H, its height in pixels
uniform float iTime;   // half the seconds since the widget was made

const vec2 directionWeights = vec2(9.0, 16.0); // times the area's size, normalised: the direction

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

varying vec2 periodicTimes; // periodicTime(), for the fragment shader

void main()
{
    gl_Position = ftransform();
    periodicTimes = periodicTime();
}
