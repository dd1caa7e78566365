#pragma once

#include <QString>

// The display the program shows on going away while it runs (the X server ends, or its connection
// breaks): nothing can be shown or heard any more, so the program ends at once with exit code 1,
// as when no display opens, after one line of its own instead of the window system library's
// several. Each window system answers through an object of its family (platform.h).
namespace DisplayLoss {

// Once the application object exists: from now on a lost display hands `say` the line's text and
// ends the process. `say` must write at once, without the toolkit: nothing of it can run any
// more.
void endWithLine(void (*say)(const QString &text));

// What a family does; as given here where the toolkit's own handling of a lost display stays.
class Answers
{
public:
    virtual ~Answers() = default;
    virtual void endWithLine(void (*)(const QString &text)) { }
};

} // namespace DisplayLoss
