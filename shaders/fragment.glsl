#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif
#ifdef WAVE_FIELD_PASS
#extension GL_ARB_draw_buffers : enable
#endif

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
uniform float iTime;   // half the seconds since the animation started
// iTime less whole periods of the logo's motion, per axis (x across, y up and down), which leave
// the picture as it is. The program works it out in double precision, so that the logo's place on
// its path stays exact however long the saver runs; in single precision the time alone would,
// after a quarter of an hour, no longer say which contact came before which.
uniform vec2 iPeriodicTime;

// ---- Constants ------------------------------------------------------------------------------

// The motion. Its constants come from the program, defined before this source, from the same place
// as the program's own copy of the path (render/logopath.h): the two cannot drift apart.
const vec2 directionWeights = vec2(MOTION_DIRECTION_WEIGHT_X, MOTION_DIRECTION_WEIGHT_Y);
const float speedDivisor = MOTION_SPEED_DIVISOR; // screen units travelled = iTime / 1.5
const float logoScale = MOTION_LOGO_SCALE;       // screen units per logo unit
const vec2 logoHalfExtent = vec2(MOTION_LOGO_HALF_EXTENT_X, MOTION_LOGO_HALF_EXTENT_Y);
const vec2 startOffset = vec2(MOTION_START_OFFSET);
const int crossingsDrawn = MOTION_CROSSINGS_DRAWN; // the most recent contact and four before it
const float nudge = MOTION_NUDGE;                  // screen units back past a crossing
const float sampleOffset = 0.8;                // divided by H: the two neighbouring samples

// The waves.
const float waveSpeed = 1.5; // wave radius = 1.5 x hitDist
const float frequency = 2.0; // waves per screen unit
const float pi = 3.14159265359;
const float ripplePhaseShift = -pi / 2.0; // sin(x - pi / 2) = -cos(x), as used
const float paletteFactor = 6.28318;
const vec3 paletteA = vec3(0.5, 0.5, 0.5);
const vec3 paletteB = vec3(0.5, 0.5, 0.5);
const vec3 paletteC = vec3(1.0, 1.0, 1.0);
const vec3 paletteD = vec3(0.0, 0.33, 0.67);
const float contactLife = MOTION_CONTACT_LIFE; // hitDist at which a contact's waves are gone
const float frontBandOutside = 0.2; // the waves fade in across this band outside the front
const float frontBandInside = 0.5;  // ... and this one inside it
const float innerFade = 4.0;        // screen units inside the front at which they have died away
const float tintExponent = 4.0; // taken by two squarings
const float heightGain = 1.9; // divided by the frequency
const float flatSlope = 0.0001;

// The lighting.
const float slopeGain = 2.0;
const float slopeSaturation = 10.0; // divided by H
const float baseColourDivisor = 3.0;
const vec3 lightDirection = vec3(1.0, 2.0, 2.0); // normalised where it is used
const float viewRayDepth = -10.0;
const float specularExponent = 16.0; // taken by four squarings
const float fresnelBase = 0.04;
const float fresnelExponent = 5.0;    // taken by multiplication
const float diffuseGain = 5.0;
const float ambient = 0.2;
const float specularGain = 5.0;
const float alphaScale = 0.3;

// The logo.
// Logo units from its centre: its shapes, and a margin. The program draws the logo within them.
const vec2 logoReach = vec2(MOTION_LOGO_REACH_X, MOTION_LOGO_REACH_Y);
const float logoFarAway = 1000.0;       // logo units: an edge nowhere near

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

// The same, worked out once at the start of main: a loop does not hoist them by itself, and on a
// software GL every pixel would otherwise pay for them again in every pass.
float pixelSize;  // 1 / H
float aspect;     // W / H
float sampleStep; // the neighbouring samples' distance, 0.4 pixel
vec2 area;        // travelArea()
vec2 direction;   // dir()
float pathSlope;  // the path's slope in cell units
float inversePathSlope;
vec2 nudgeCells;  // the nudge, in cell units

void setUpFrame()
{
    pixelSize = 1.0 / iHeight;
    aspect = iWidth * pixelSize;
    sampleStep = sampleOffset * pixelSize;
    area = travelArea();
    direction = dir();
    pathSlope = (direction.y * area.x) / (direction.x * area.y);
    inversePathSlope = 1.0 / pathSlope;
    nudgeCells = vec2(nudge) / area;
}

// ---- Shapes (logo units; negative inside) ---------------------------------------------------

// An ellipse with semi-axes a about the origin.
float ellip(vec2 u, vec2 a)
{
    return (length(u * (1.0 / a)) - 1.0) * min(a.x, a.y);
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
    float slope = pathSlope;
    vec2 onLeftEdge = vec2(0.0, f.y - slope * f.x);
    vec2 onBottomEdge = vec2(f.x - f.y * inversePathSlope, 0.0);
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

// ---- The waves (screen units) ---------------------------------------------------------------
//
// Each image of a contact adds to the surface's height, and tints it near the wave front. The
// light's shape comes from how much the height rises from the pixel to two samples 0.4 pixel to
// its right and above. Rather than summing all waves twice more at those samples, each image
// works out how far its wave's argument w moves to them, exactly, and the height's change from
// its first and second derivatives by w: the same figure to far below one step of colour.

// The sine (x) and cosine (y) of an angle given in turns. Reducing whole turns is exact, and the
// rest goes through the half angle, where short polynomials come within 0.0003 of the true
// values, far less than a step of colour can show; both values share that work.
vec2 sinCosTurns(float turns)
{
    float a = pi * (turns - floor(turns + 0.5)); // half the angle, -pi/2 to pi/2
    float a2 = a * a;
    float s = a * (1.0 + a2 * (-1.0 / 6.0 + a2 * (1.0 / 120.0 - a2 / 5040.0)));
    float c = 1.0 + a2 * (-0.5 + a2 * (1.0 / 24.0 + a2 * (-1.0 / 720.0 + a2 / 40320.0)));
    return vec2(2.0 * s * c, 1.0 - 2.0 * s * s);
}

// What one contact has in common for all its images.
struct Contact
{
    float front;     // the wave front's radius, 1.5 x hitDist
    float strength;  // 1 at the moment of contact, 0 three cells later
    float amplitude; // the ripple's height at full strength, times that strength
    vec2 rainbow;    // the rainbow's phase for this contact, as its cosine and sine
};

// The waves at this pixel, summed over all images of all live contacts.
float waveHeight;   // the height
vec2 waveRise;      // how much it rises to the samples 0.4 pixel to the right and above
vec3 waveTint;      // the colour factors, multiplied

// The rainbow's channels as offsets of its phase: cos and sin of paletteFactor x paletteD.
const vec3 paletteTurnCos = vec3(1.0, -0.48175214, -0.48175679);
const vec3 paletteTurnSin = vec3(0.0, 0.87630752, -0.87630497);

// The contact whose crossing lies hitDist cells behind the logo.
Contact makeContact(float hitDist)
{
    float u = clamp((contactLife - hitDist) * (1.0 / contactLife), 0.0, 1.0);
    float strength = u * u * (3.0 - 2.0 * u);
    // The rainbow's phase is paletteFactor x frequency x (hitDist - w); the part that depends on
    // the contact alone, turned by each channel's offset. (spectrum(t) = a + b cos(...), with a
    // and b both one half.)
    vec2 sc = sinCosTurns(paletteFactor / (2.0 * pi) * frequency * hitDist);
    return Contact(waveSpeed * hitDist, strength, heightGain / frequency * strength, sc.yx);
}

// The waves of one image of a contact at distance d (offset delta) from this pixel, where they
// are alive: between 4 inside and 0.2 outside the front. They run out from the image at 1.5 times
// hitDist; near the front they are tinted by the rainbow, further in they are grey ripples, and
// they die away as the logo travels on.
void drawHit(Contact contact, vec2 delta, float d)
{
    float w = d - contact.front;          // negative inside the front
    vec2 sc = sinCosTurns(frequency * w); // the ripple's phase
    float c = sc.y;
    float s = sc.x;

    // Rising across the band from 0.2 outside the front to 0.5 inside it (a smoothstep in v),
    // and fading out towards 4 screen units inside the front; each with its derivatives by w.
    const float band = frontBandOutside + frontBandInside;
    float v = min((frontBandOutside - w) * (1.0 / band), 1.0);
    float rise = v * v * (3.0 - 2.0 * v);
    float riseD1 = v * (1.0 - v) * (-6.0 / band);
    float riseD2 = v < 1.0 ? (6.0 - 12.0 * v) * (1.0 / (band * band)) : 0.0;
    float fade = min(w * (1.0 / innerFade) + 1.0, 1.0);
    float fadeD1 = w < 0.0 ? 1.0 / innerFade : 0.0;
    float shape = rise * fade;
    float shapeD1 = riseD1 * fade + rise * fadeD1;
    float shapeD2 = riseD2 * fade + 2.0 * riseD1 * fadeD1;

    // The rainbow near the front, mixed in with the fourth power of the strength.
    float tintWeight = contact.strength * shape;
    tintWeight *= tintWeight;
    tintWeight *= tintWeight;
    // Its phase here is the contact's less the ripple's, then turned by each channel's offset.
    float turnCos = contact.rainbow.x * c + contact.rainbow.y * s;
    float turnSin = contact.rainbow.y * c - contact.rainbow.x * s;
    vec3 rainbow = paletteA + paletteB * (turnCos * paletteTurnCos - turnSin * paletteTurnSin);
    waveTint *= 1.0 - tintWeight * rainbow;

    // The ripple, sin(phase - pi / 2) = -cos(phase), lowers the height by its amplitude: the
    // height and its derivatives by w.
    const float k = 2.0 * pi * frequency;
    float height = c * shape;
    float heightD1 = c * shapeD1 - k * s * shape;
    float heightD2 = c * (shapeD2 - k * k * shape) - 2.0 * k * s * shapeD1;

    // The rise to the neighbouring samples, from how far w moves there: exactly, by
    // |delta + e|^2 - d^2 = e (2 delta + e) on each axis, which does not cancel; then the height
    // to second order in that move, which is at most e. Taken in w rather than across the screen,
    // this holds right next to an image too, where the circles are tight.
    vec2 grow = sampleStep * (2.0 * delta + sampleStep);
    vec2 move = grow / (sqrt(d * d + grow) + d);
    float a = contact.amplitude;
    waveHeight += a * height;
    waveRise += a * (heightD1 + 0.5 * heightD2 * move) * move;
}

// The reflection of s across the line n . x + o = 0.
vec2 ref(vec2 s, vec2 n, float o)
{
    return s - 2.0 * (dot(n, s) + o) * n;
}

// The n-th of the images whose waves are alive at this pixel (xy: offset from the pixel, z:
// distance), given which are alive and how many alive ones come before each.
vec3 liveImage(float n, vec4 alive, vec4 before, vec3 i0, vec3 i1, vec3 i2, vec3 i3)
{
    if (alive.x > 0.5 && before.x == n)
        return i0;
    if (alive.y > 0.5 && before.y == n)
        return i1;
    if (alive.z > 0.5 && before.z == n)
        return i2;
    return i3;
}

// The waves of one contact s (on a screen edge) at p, as mirrored by the four edges. The image
// across the contact's own edge is the contact itself; the other three are its reflections.
// Only images whose waves are alive at this pixel are drawn, those whose distance lies between
// 4 inside and 0.2 outside the wave front; elsewhere an image adds nothing. The loop over them
// costs as many passes as the pixel drawn together with this one that has the most of them.
void drawReflectedHit(Contact contact, vec2 p, vec2 s)
{
    vec2 image0 = ref(s, vec2(0.0, 1.0), 1.0) - p;     // across the bottom edge
    vec2 image1 = ref(s, vec2(0.0, -1.0), 1.0) - p;    // across the top edge
    vec2 image2 = ref(s, vec2(1.0, 0.0), aspect) - p;  // across the left edge
    vec2 image3 = ref(s, vec2(-1.0, 0.0), aspect) - p; // across the right edge
    vec3 i0 = vec3(image0, length(image0));
    vec3 i1 = vec3(image1, length(image1));
    vec3 i2 = vec3(image2, length(image2));
    vec3 i3 = vec3(image3, length(image3));

    float front = contact.front;
    vec4 dist = vec4(i0.z, i1.z, i2.z, i3.z);
    vec4 alive = vec4(greaterThan(dist, vec4(front - innerFade)))
        * vec4(lessThan(dist, vec4(front + frontBandOutside)));
    vec4 before = vec4(0.0, alive.x, alive.x + alive.y, alive.x + alive.y + alive.z);
    float count = before.w + alive.w;

    // At least one pass, as the end is tested after it; a pass with nothing alive draws nothing.
    for (float n = 0.0;;) {
        if (n < count) {
            vec3 image = liveImage(n, alive, before, i0, i1, i2, i3);
            drawHit(contact, -image.xy, image.z);
        }
        n += 1.0;
        if (n >= count)
            break;
    }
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
    // The fifth and the sixteenth power by multiplication: cheaper than pow, and as exact.
    float grazing = clamp(1.0 + dot(halfVector, view), 0.0, 1.0);
    float grazing2 = grazing * grazing;
    float fresnel = fresnelBase + (1.0 - fresnelBase) * grazing2 * grazing2 * grazing;
    float glint = clamp(dot(normal, halfVector), 0.0, 1.0);
    glint *= glint; // squared
    glint *= glint; // fourth power
    glint *= glint; // eighth power
    glint *= glint; // sixteenth power
    float spe = glint * dif * fresnel;
    return baseColour * (diffuseGain * dif + ambient) + specularGain * spe;
}

// ---- The waves of a frame --------------------------------------------------------------------

// Where the logo is on its unfolded path, in cells; it starts in the middle of its first cell.
vec2 unfoldedPosition()
{
    return (direction * iPeriodicTime / speedDivisor) / area + startOffset;
}

// The crossing on the screen edge that the logo touched there: its place in the travel area,
// pushed out by the logo's half-extent onto the edge.
vec2 contactSpot(vec2 hit)
{
    vec2 g = flip(hit);
    return (g - 0.5) * area + logoSize() * compassDir(g - 0.5);
}

// The waves of the live contacts at p, into waveHeight, waveRise and waveTint: the most recent
// contact, then each one before it, stepping a hair back from a crossing into the cell before,
// whose entry is the crossing before. A contact three cells behind the logo is gone; the ones
// before it are older still, so the loop ends there, for every pixel alike.
void addWaves(vec2 p)
{
    vec2 m = unfoldedPosition();
    waveHeight = 0.0;
    waveRise = vec2(0.0);
    waveTint = vec3(1.0);
    vec2 hit = calcHitPos(m);
    float hitDist = length(hit - m);
    for (int k = 0;;) {
        drawReflectedHit(makeContact(hitDist), p, contactSpot(hit));

        ++k;
        if (k >= crossingsDrawn)
            break;
        hit = calcHitPos(hit - nudgeCells);
        hitDist = length(hit - m);
        if (hitDist >= contactLife)
            break;
    }
}

// Every contact, live or gone, gives the surface a faint slope away from the centre, so that a
// surface without waves still has a normal; its rise to the neighbouring samples is worked out as
// for the waves.
void addFlatSlope(vec2 p)
{
    float r = length(p);
    vec2 grow = sampleStep * (2.0 * p + sampleStep);
    waveHeight += float(crossingsDrawn) * flatSlope * r;
    waveRise += float(crossingsDrawn) * flatSlope * grow / (sqrt(r * r + grow) + r);
}

// ---- The picture ----------------------------------------------------------------------------

// Each channel to the power 1 / 1.5, within 0.4 of a step of colour where it can show, from 0 to
// 1 (more is white anyway). On a software GL pow costs a logarithm and an exponential per
// channel, a sixth of a frame; this costs two roots and a division. From y0 = x^(3/4), within
// 37 % of x^(2/3) down to a step of colour, one Halley step for y^3 = x^2 gives y0 (y0^3 + 2 x^2)
// / (2 y0^3 + x^2), whose error is about the cube of y0's.
vec3 gammaCorrected(vec3 colour)
{
    vec3 x = clamp(colour, 1e-6, 1.0);
    vec3 y0 = x * inversesqrt(sqrt(x));
    vec3 y3 = y0 * y0 * y0;
    vec3 x2 = x * x;
    return y0 * (y3 + 2.0 * x2) / (2.0 * y3 + x2);
}

// The centre, in pixels, of the 2 x 2 group of pixels across which the GL takes this pixel's
// derivatives. The GL pairs pixels by the rows and columns of the framebuffer's storage, not by
// gl_FragCoord: a window's storage often runs from the top, so that in a window of odd height the
// groups start on odd rows counted from the bottom, where a framebuffer object's start on even
// ones. Whether this pixel's row and column come first in their pair is read from the GL itself.
vec2 derivativeGroupCentre()
{
    vec2 whole = floor(gl_FragCoord.xy);
    vec2 odd = mod(whole, 2.0);
    // Along each axis the oddness rises from the group's first pixel to its second when the
    // group starts on an even row or column, and falls when it starts on an odd one.
    vec2 startsOdd = step(vec2(dFdx(odd.x), dFdy(odd.y)), vec2(0.0));
    vec2 first = whole - abs(odd - startsOdd);
    return first + 1.0;
}

// From this pixel to the other of its pair of rows, counted from the bottom as a framebuffer
// object pairs them (rows 0 and 1, 2 and 3, ...), in screen units.
vec2 rowPartnerOffset()
{
    float odd = mod(floor(gl_FragCoord.y), 2.0);
    return vec2(0.0, (2.0 - 4.0 * odd) * pixelSize);
}

// How much of the pixel the logo covers: 1 inside, falling to 0 one derivative width outside its
// contour. Its shapes are worked out only near it: for whole groups of pixels across which the GL
// takes derivatives, so that the width is exact wherever the logo shows; elsewhere the edge is far
// away and the same for the whole group, which leaves no coverage. The width across the columns
// comes from the GL; across the rows the edge is worked out again on the pixel's partner row,
// so that the picture is the same whichever rows the GL pairs (a window of odd height, a
// framebuffer object). The surface pass is also built without the logo; the program then draws
// the logo's surroundings again with it.
float logoCoverage(vec2 p)
{
#ifdef LOGO_ABSENT
    return 0.0;
#else
    vec2 logoCentre = (flip(unfoldedPosition()) - 0.5) * area;
    vec2 groupCentre = (2.0 * derivativeGroupCentre() - vec2(iWidth, iHeight)) * pixelSize;
    vec2 fromLogo = abs(groupCentre - logoCentre) * (1.0 / logoScale);
    float edge = logoFarAway;
    float partnerEdge = logoFarAway;
    if (fromLogo.x < logoReach.x && fromLogo.y < logoReach.y) {
        edge = logoDistance((p - logoCentre) * (1.0 / logoScale));
        partnerEdge = logoDistance((p + rowPartnerOffset() - logoCentre) * (1.0 / logoScale));
    }
    float width = abs(dFdx(edge)) + abs(partnerEdge - edge);
    return 1.0 - clamp(edge / width, 0.0, 1.0);
#endif
}

// The pixel's colour and alpha from the waves there: the lit surface, the logo on top, gamma.
vec4 picture(vec2 p)
{
    float height = waveHeight;
    vec2 rise = waveRise;

    // The surface's normal from its slope over the step to the neighbouring samples, leaning at
    // most 45 degrees toward falling height.
    float fx = -slopeGain * rise.x;
    float fy = -slopeGain * rise.y;
    float ff = length(vec2(fx, fy));
    float ee = clamp(ff * iHeight * (1.0 / slopeSaturation), 0.0, 1.0);
    vec3 normal = normalize(vec3(fx * ee, fy * ee, ff));

    // Black where no wave reached, tinted where waves passed.
    vec3 baseColour = clamp(vec3(1.0) - waveTint, 0.0, 1.0) * (1.0 / baseColourDivisor);
    vec3 colour = lighting(baseColour, normal, p);

    // The logo on top in flat white, its edge softened over about one pixel.
    float coverage = logoCoverage(p);
    colour = colour * (1.0 - coverage) + coverage;

    colour = gammaCorrected(colour);
    return vec4(colour, (height * 0.5 + 0.5) * alphaScale);
}

// This pixel in screen units, y up.
vec2 pixelPosition()
{
    return (2.0 * gl_FragCoord.xy - vec2(iWidth, iHeight)) * pixelSize;
}

// ---- Two passes -----------------------------------------------------------------------------
//
// Everything the waves give a pixel changes slowly across the screen: fronts 0.7 screen units
// wide, two waves per unit, features a quarter of the screen across. Where the GL offers float
// render targets, the program therefore draws in two passes. The first works the waves out on a
// grid of every n-th pixel on each axis (n grows with the drawing's height), one texel per grid
// point, the texel's centre on the pixel's centre, and the grid reaching the last row and column
// of pixels or past them. The second draws every pixel: the waves read bilinearly from the grid,
// the light and the gamma per pixel. It is built twice: without the logo for the whole screen, and
// with it for the box around the logo, which the program draws again under the scissor (the logo's
// shapes would otherwise cost every pixel, as a software GL skips no branch). Only next to a
// contact's spot on the screen edge, where the distance to the contact comes to a point that no
// interpolation can follow, are the waves worked out again: the program draws those few pixels
// once more in one pass.

// The grid, handed to both passes by the program, which works it out from the drawing's size
// (render/wavepasses.cpp) and makes the targets to match: the grid the first pass fills is the one
// the second reads.
uniform float iWaveGridStep; // pixels between grid points, on each axis
uniform vec2 iWaveGridSize;  // texels on each axis, the last on or past the last pixel

#if defined(WAVE_FIELD_PASS)

// The first pass: the waves at this grid point's pixel, and the flat slope, which is smooth
// enough to read from the grid too. Their height and rise go to the first target, their tint to
// the second.
void main()
{
    setUpFrame();
    vec2 pixel = (gl_FragCoord.xy - 0.5) * iWaveGridStep + 0.5;
    vec2 p = (2.0 * pixel - vec2(iWidth, iHeight)) * pixelSize;
    addWaves(p);
    addFlatSlope(p);
    gl_FragData[0] = vec4(waveHeight, waveRise, 0.0);
    gl_FragData[1] = vec4(waveTint, 0.0);
}

#elif defined(SURFACE_PASS)

uniform sampler2D iWaveField; // the first pass's height and rise
uniform sampler2D iWaveTint;  // ... and tint

// The second pass: every pixel, with the waves read bilinearly from the grid; with the logo only
// where the program draws its box. The program then draws the few pixels around each contact's spot
// again in one pass, where the distance to the contact comes to a tip that the grid cannot
// follow.
void main()
{
    setUpFrame();
    vec2 texel = (gl_FragCoord.xy - 0.5) / iWaveGridStep + 0.5;
    vec2 at = texel / iWaveGridSize;
    vec4 field = texture2D(iWaveField, at);
    waveHeight = field.x;
    waveRise = field.yz;
    waveTint = texture2D(iWaveTint, at).rgb;
    gl_FragColor = picture(pixelPosition());
}

#else

// The whole picture in one pass, where float render targets cannot be had.
void main()
{
    setUpFrame();
    vec2 p = pixelPosition();
    addWaves(p);
    addFlatSlope(p);
    gl_FragColor = picture(p);
}

#endif
