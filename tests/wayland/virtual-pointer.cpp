// A pointer for a compositor that has none (a headless sway): moves and clicks through the
// wlroots virtual-pointer protocol.
//   virtual-pointer moves N     N moves of 8 pixels, right then left, each a pointer event of its
//   own virtual-pointer click       the left button pressed and let go
// Each event is sent in a frame of its own and waited for (a round trip), so that the compositor
// hands each to the client under the pointer as it comes. A seat that has a pointer only while
// such a process sends its events would leave clients no time to take it up (they learn of the
// pointer after its events have gone): a desktop's seat has one all along, which `hold` gives. Exit
// 0 when everything was sent, 1 when the compositor has no virtual pointer or the connection fails,
// 2 for bad arguments.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t leftButton = 0x110; // BTN_LEFT of linux/input-event-codes.h
constexpr int moveStep = 8;

struct Globals
{
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *manager = nullptr;
};

void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
        globals->seat
            = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void onGlobalRemoved(void *, wl_registry *, uint32_t) { }

int usage()
{
    std::fprintf(stderr, "usage: virtual-pointer moves N | click | hold\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const std::string action = argv[1];
    int moves = 0;
    if (action == "moves") {
        if (argc != 3 || (moves = std::atoi(argv[2])) <= 0)
            return usage();
    } else if ((action != "click" && action != "hold") || argc != 2) {
        return usage();
    }

    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::perror("virtual-pointer: cannot connect to the Wayland display");
        return 1;
    }
    Globals globals;
    static const wl_registry_listener listener = {onGlobal, onGlobalRemoved};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        std::fprintf(stderr, "virtual-pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer
        = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);

    if (action == "hold") {
        wl_display_roundtrip(display);
        while (wl_display_dispatch(display) >= 0) { }
        return 0;
    }

    uint32_t time = 1;
    const auto send = [&] {
        zwlr_virtual_pointer_v1_frame(pointer);
        return wl_display_roundtrip(display) >= 0;
    };
    bool sent = true;
    for (int i = 0; i < moves && sent; ++i) {
        const int dx = i % 2 == 0 ? moveStep : -moveStep;
        zwlr_virtual_pointer_v1_motion(pointer, time++, wl_fixed_from_int(dx), 0);
        sent = send();
    }
    if (action == "click") {
        zwlr_virtual_pointer_v1_button(pointer, time++, leftButton,
                                       WL_POINTER_BUTTON_STATE_PRESSED);
        sent = send();
        zwlr_virtual_pointer_v1_button(pointer, time++, leftButton,
                                       WL_POINTER_BUTTON_STATE_RELEASED);
        sent = sent && send();
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    if (!sent) {
        std::fprintf(stderr, "virtual-pointer: the connection failed while sending\n");
        return 1;
    }
    return 0;
}
