#pragma once

// Other programs' hold on the keyboard. The saver never holds the keyboard or the pointer itself:
// a screen lock needs both, and a lock started while the saver shows must get them. So a saver
// that finds the keyboard held at its start (a lock, an open menu, a desktop's overview) does not
// show at all, and one that finds it held later has been locked over. Each window system answers
// through an object of its family (platform.h).
namespace InputGrab {

// Whether another program holds the keyboard now. Asking leaves no hold of the saver's behind,
// not even for a moment. Always false where no program can hold the keyboard (Windows) or where
// a client cannot tell (Wayland).
bool keyboardHeldElsewhere();

// What a family answers; as given here where nobody can hold the keyboard (Windows) or a client
// is not told (Wayland).
class Answers
{
public:
    virtual ~Answers() = default;
    virtual bool keyboardHeldElsewhere() { return false; }
};

} // namespace InputGrab
