#!/usr/bin/env bash
# Installs the Debian packages that building and running Lumbo3 need; with --tests, also what the
# test suite drives (virtual displays, X input and clipboard tools, the Windows cross tools and
# wine). Installs only what is missing, so a prepared machine needs no network.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qtbase5-dev libx11-dev libxcb1-dev     # Qt 5.15 with its GL classes; xcb for the preview layer
    libqt5x11extras5-dev                   # Qt's own X connection, which the preview layer uses
    libxcb-randr0-dev                      # which outputs are on, for windows nobody can see
    xvfb xauth libgl1-mesa-dri             # a virtual display with software GL
    xdotool xclip                          # X input and clipboard, for the run script too
    dpkg-dev file                          # the .deb: dpkg-shlibdeps works out its dependencies
    libwayland-dev qtwayland5              # Wayland desktops: the client library, Qt's platform
    liblayershellqtinterface-dev layer-shell-qt # the layer shell: the saver above everything
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(
        xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils  # two screens side by side
        x11-utils
        g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 icoutils wine64 # Windows-side checks
        g++-mingw-w64-x86-64-posix    # the compiler the Qt kit for Windows was built with
        nsis          # makensis, which makes the Windows installer
        wine          # the wine, wineboot and wineserver commands; wine64 holds only the loader
        imagemagick   # scales and crops the icon's images (scripts/make-icon.sh)
        clang-format
        xscreensaver desktop-file-utils libxml2-utils # the installed saver under XScreenSaver
        lintian man-db                # the package checked as Debian checks it, its manual pages
        debhelper build-essential     # the source package in debian/, built by dpkg-buildpackage
        cinnamon-desktop-data         # Cinnamon's settings schemas, for README's recipe
        mate-screensaver dbus-daemon libglib2.0-bin   # the installed saver under MATE's saver
        sway swayidle grim wtype wl-clipboard jq   # the saver under a real sway, headless
        swaylock                                   # a Wayland screen lock, for it to give way to
        openbox i3-wm kwin-x11 xfwm4 xfce4-panel   # the saver under the window managers people run
        dunst libnotify-bin xterm                  # a notification, a terminal in front
        weston                                     # a compositor without the layer shell
        i3lock xsecurelock xtrlock suckless-tools  # X11 screen locks, started over the saver and under it
    )
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
else
    sudo=
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
