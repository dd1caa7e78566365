#include "windowroles.h"

#include "animationorplain.h"
#include "hostembedding.h"
#include "outofsighthold.h"
#include "qtdvd.h"
#include "qtplain.h"
#include "saverinput.h"

namespace {

// The roles both forms share; `currentFrame` is what S copies.
template<class Form>
bool giveSharedRoles(Form *window, const WindowRoles &roles, SaverInput::FrameGrabber currentFrame)
{
    if (roles.saverInput)
        new SaverInput(window, std::move(currentFrame));
    return !roles.host || embedInHost(window, *roles.host);
}

} // namespace

WindowRoles WindowRoles::saverCover()
{
    WindowRoles roles;
    roles.saverInput = true;
    roles.holdsFramesUnseen = true;
    return roles;
}

// A host that is hidden, covered or off every screen shows nothing of the preview.
WindowRoles WindowRoles::inHost(const HostHandle &host)
{
    WindowRoles roles;
    roles.holdsFramesUnseen = true;
    roles.host = host;
    return roles;
}

WindowRoles WindowRoles::ownWindow()
{
    return {};
}

// The copy is drawn afresh at the moment of the key press, opaque. The hold follows the window's
// place, so it comes once the window is in its host.
bool giveRoles(QtDvd *window, const WindowRoles &roles)
{
    const bool accepted = giveSharedRoles(window, roles, [window] {
        return window->grabFramebuffer().convertToFormat(QImage::Format_RGB888);
    });
    if (roles.holdsFramesUnseen)
        new OutOfSightHold(window);
    if (roles.frameRate)
        window->showFrameRate();
    return accepted;
}

// S copies the black picture.
bool giveRoles(QtPlain *window, const WindowRoles &roles)
{
    return giveSharedRoles(window, roles, [window] { return window->grabFramebuffer(); });
}

// A window the host refuses would show up on its own in a corner of the desktop: it is never
// shown, and deleting it takes its native window away again.
std::unique_ptr<QWindow> buildWindow(const WindowRoles &roles)
{
    bool accepted = false;
    const auto withRoles = [&](auto *form) -> QWindow * {
        accepted = giveRoles(form, roles);
        return form;
    };
    std::unique_ptr<QWindow> window(
        animationOrPlain<QWindow>([&] { return withRoles(new QtDvd(nullptr)); },
                                  [&] { return withRoles(new QtPlain(nullptr)); }));
    if (!accepted)
        window.reset();
    return window;
}
