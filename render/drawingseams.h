#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

// What tools and tests may change in how the animation is drawn, so that they can draw any frame
// with any shaders through the very drawing path of the saver. The windows of the program never
// touch it: a drawing left alone draws the bundle's shaders at the clock's time.
struct DrawingSeams
{
    // How a fragment shader of `sources` is drawn: in the two passes where the GL allows (a
    // shader written like the bundle's, for both passes), or always in one.
    enum class Passes { WhereAvailable, One };

    struct Sources
    {
        QByteArray vertex;
        QByteArray fragment;
        Passes passes = Passes::WhereAvailable;
    };

    // Pins "iTime" to one value instead of the clock. The picture follows the value exactly,
    // however large.
    std::optional<double> frozenTime;
    // Shaders instead of the bundle's; must be set before the first frame.
    std::optional<Sources> sources;
    // Called after each pass of every frame, with the pass's number from 1, once the GL has
    // finished it; for timing the passes.
    std::function<void(int pass)> passFinished;
};
