#include "inputgrab.h"

// Windows gives no program all of the input: a saver there ends when another takes the focus.
namespace InputGrab {

bool available()
{
    return false;
}

Outcome grabKeyboard(QWindow *)
{
    return Outcome::Refused;
}

Outcome grabPointer(QWindow *)
{
    return Outcome::Refused;
}

} // namespace InputGrab
