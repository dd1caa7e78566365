#pragma once

#include "hostwindow.h"

// The host's window through Win32 alone, without Qt, so that its own checks build and run it on
// its own (tests/windows/hostwindow_check.cpp).
namespace Windows {

class HostWindowAnswers : public HostWindow::Answers
{
public:
    bool adopt(std::int64_t child, std::int64_t host) override;
    HostWindow::Size clientSize(std::int64_t host) override;
    bool exists(std::int64_t host) override;
    bool isRootWindow(std::int64_t host) override;
    bool setOwner(std::int64_t window, std::int64_t owner) override;
    void keepOver(std::int64_t window, std::int64_t host, HostWindow::KeptOver &state) override;
    HostWindow::Rect frame(std::int64_t window) override;
    HostWindow::Rect clientArea(std::int64_t host) override;
    bool isShown(std::int64_t host) override;
    bool showsAdoptedWindows() override;
};

} // namespace Windows
