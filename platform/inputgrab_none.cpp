#include "inputgrab.h"

// Windows gives no program all of the keyboard: nobody else can hold it at the saver's start.
namespace InputGrab {

bool keyboardHeldElsewhere()
{
    return false;
}

} // namespace InputGrab
