#include "processeventfilter.h"
#include "windowsfamily.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

// The power-setting GUIDs are defined here, not only declared.
#include <initguid.h>
#include <windows.h>

#include <map>

// On Windows what hides every window at once is the display going off (the power plan's display
// timeout, or a laptop's lid): the system reports the console's display state to the windows
// that register for it, and a window that nobody can see then draws nothing. The saver only
// listens: it never asks the system to keep the display on.
namespace Windows {

namespace {

// The console display state, as the system reports it in the notification's one DWORD.
enum DisplayState : DWORD { displayOff = 0, displayOn = 1, displayDimmed = 2 };

HWND toWindow(std::int64_t handle)
{
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle));
}

// Reads the display state from the power notifications that reach the application's windows,
// before Qt's own handling of the message.
class DisplayWatch : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_POWERBROADCAST || msg->wParam != PBT_POWERSETTINGCHANGE)
            return false;
        const auto *setting = reinterpret_cast<const POWERBROADCAST_SETTING *>(msg->lParam);
        if (setting && IsEqualGUID(setting->PowerSetting, GUID_CONSOLE_DISPLAY_STATE)
            && setting->DataLength >= sizeof(DWORD)) {
            DWORD state = 0;
            memcpy(&state, setting->Data, sizeof state);
            // A dimmed display still shows the picture.
            displayLit = state != displayOff;
        }
        return false;
    }

    bool displayLit = true;
    std::map<HWND, HPOWERNOTIFY> registrations;
};

DisplayWatch &watch()
{
    static ProcessEventFilter<DisplayWatch> displayWatch;
    return *displayWatch.installed();
}

} // namespace

void WindowSightAnswers::follow(std::int64_t window)
{
    const HWND hwnd = toWindow(window);
    DisplayWatch &displayWatch = watch();
    if (!IsWindow(hwnd) || displayWatch.registrations.count(hwnd))
        return;
    // The system answers the registration at once with the present state, then with each change.
    const HPOWERNOTIFY registration = RegisterPowerSettingNotification(
        hwnd, &GUID_CONSOLE_DISPLAY_STATE, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (registration)
        displayWatch.registrations[hwnd] = registration;
}

void WindowSightAnswers::forget(std::int64_t window)
{
    DisplayWatch &displayWatch = watch();
    const auto found = displayWatch.registrations.find(toWindow(window));
    if (found == displayWatch.registrations.end())
        return;
    UnregisterPowerSettingNotification(found->second);
    displayWatch.registrations.erase(found);
}

bool WindowSightAnswers::canBeSeen(std::int64_t window)
{
    const HWND hwnd = toWindow(window);
    return watch().displayLit && IsWindowVisible(hwnd) && !IsIconic(hwnd);
}

} // namespace Windows
