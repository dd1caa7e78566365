# Checks shared by the install and package tests; sourced.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# need TOOL PACKAGE: fails with the way to get TOOL when it is missing.
need() {
    command -v "$1" >/dev/null \
        || fail "$1 is missing; scripts/install-deps.sh --tests installs it (package $2)"
}

# install_build BUILD ROOT: installs the build as the package lays it out (under /usr) below ROOT;
# fails with cmake's output when that fails.
install_build() {
    local log
    log=$(DESTDIR=$2 cmake --install "$1" --prefix /usr 2>&1) \
        || { echo "$log"; fail "cmake --install failed"; }
}

# package_files: what an install of the saver holds below the root, one path a line: the
# program, the hack (a link to it), the command that puts it in XScreenSaver's list (these three
# first), the hack's description, MATE's entry, the copyright, changelog and manual pages, and
# the icons; no test or tool. Reads $bindir, $libexecdir and $datadir.
package_files() {
    printf '%s\n' "usr/$bindir/Lumbo3" "usr/$libexecdir/xscreensaver/lumbo3" \
        "usr/$bindir/lumbo3-xscreensaver-add" "usr/$datadir/xscreensaver/config/lumbo3.xml" \
        "usr/$datadir/applications/screensavers/lumbo3.desktop" \
        "usr/$datadir/doc/lumbo3/copyright" "usr/$datadir/doc/lumbo3/changelog.gz" \
        "usr/$datadir/man/man6/Lumbo3.6.gz" "usr/$datadir/man/man6/lumbo3.6.gz" \
        "usr/$datadir/man/man1/lumbo3-xscreensaver-add.1.gz"
    local size
    for size in 16 32 48 64 128 256; do
        echo "usr/$datadir/icons/hicolor/${size}x${size}/apps/lumbo3.png"
    done
}

# check_file_list LABEL LISTING EXPECTED...: the files in LISTING, one a line, are EXPECTED, no
# more and no fewer.
check_file_list() {
    local label=$1 listing=$2
    shift 2
    local difference
    difference=$(diff <(printf '%s\n' "$@" | sort) <(sort "$listing")) \
        || fail "$label: not the expected files ('<' missing, '>' unexpected):"$'\n'"$difference"
}

# check_description XML: XScreenSaver's description of the hack `lumbo3`, with a label and a
# text and no options.
check_description() {
    local xml=$1 value
    xmllint --noout "$xml" || fail "$xml is not well-formed XML"
    value=$(xmllint --xpath 'name(/*)' "$xml")
    [ "$value" = screensaver ] || fail "$xml: the root element is <$value>, not <screensaver>"
    value=$(xmllint --xpath 'string(/screensaver/@name)' "$xml")
    [ "$value" = lumbo3 ] || fail "$xml: name=\"$value\", not the hack's name lumbo3"
    value=$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")
    [ "$value" = Lumbo3 ] || fail "$xml: _label=\"$value\", not Lumbo3"
    value=$(xmllint --xpath 'normalize-space(/screensaver/_description)' "$xml")
    [ ${#value} -ge 100 ] || fail "$xml: the description is missing or too short: \"$value\""
    value=$(xmllint --xpath 'count(/screensaver/*)' "$xml")
    [ "$value" = 1 ] || fail "$xml: $value elements in <screensaver>; only <_description> belongs"
}

# check_desktop_entry DESKTOP HACK: a valid desktop entry in MATE's screen-saver category that
# runs HACK.
check_desktop_entry() {
    local desktop=$1 hack=$2 report key expected actual
    report=$(desktop-file-validate "$desktop" 2>&1) \
        || fail "desktop-file-validate rejects $desktop:"$'\n'"$report"
    # Hints (such as Screensaver being no main menu category, as MATE wants it) are fine.
    ! grep -E 'error:|warning:' <<<"$report" || fail "desktop-file-validate complains"
    for key in Type=Application Name=Lumbo3 "Exec=$hack" "TryExec=$hack" Icon=lumbo3 \
               Categories=Screensaver\; OnlyShowIn=MATE\;; do
        actual=$(grep "^${key%%=*}=" "$desktop" || true)
        [ "$actual" = "$key" ] || fail "$desktop: \"$actual\", not \"$key\""
    done
}

# make_deb BUILD_DIR WORK VERSION: makes the .deb with `cpack -G DEB` from the build tree into
# WORK and prints its path.
make_deb() {
    local build=$1 work=$2 version=$3 deb
    if ! (cd "$build" && cpack -G DEB -B "$work") >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log" >&2
        # What the build before the packaging said, which cpack keeps in its own folder.
        find "$work/_CPack_Packages" -name PreinstallOutput.log -exec tail -n 40 {} + >&2 || true
        fail "cpack -G DEB failed"
    fi
    deb=$work/lumbo3_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(cd "$work" && echo *.deb)"
    echo "$deb"
}

# check_deb DEB VERSION WORK: the .deb's name, its control fields (the dependencies as
# dpkg-shlibdeps worked them out) and its contents: the saver's files under /usr and nothing
# else; scratch files go in WORK. Reads $bindir, $libexecdir and $datadir. The package that cpack
# makes and the one of dpkg-buildpackage are checked alike.
check_deb() {
    local deb=$1 version=$2 work=$3 depends library description long expected program hack
    field() { dpkg-deb --field "$deb" "$1"; }
    [ "$(field Package)" = lumbo3 ] || fail "Package: $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] \
        || fail "Architecture: $(field Architecture)"
    # Worked out from the program's libraries, with versions: Qt's widgets, GL and xcb among them.
    depends=$(field Depends)
    # On Wayland: the client library, LayerShellQt, and the two plugins the saver loads there.
    for library in libqt5widgets5 libqt5gui5 libqt5core5a libqt5x11extras5 libxcb1 libc6 \
        libwayland-client0 liblayershellqtinterface5 qtwayland5 layer-shell-qt; do
        grep -Eq "(^|, )$library( \(>= [^)]+\))?(,|$| \|)" <<<"$depends" \
            || fail "Depends names no $library: $depends"
    done
    grep -Eq '(^|, )libopengl0|libgl1' <<<"$depends" || fail "Depends names no GL library: $depends"
    [ "$(field Recommends)" = xscreensaver ] || fail "Recommends: $(field Recommends)"
    grep -Eq '^[^<>]+ <[^@ ]+@[^> ]+>$' <<<"$(field Maintainer)" \
        || fail "Maintainer is not 'Name <address>': $(field Maintainer)"
    description=$(field Description)
    [ "$(wc -l <<<"$description")" -ge 3 ] || fail "Description has no long text: $description"
    long=$(awk 'length($0) > 80' <<<"$description")
    [ -z "$long" ] || fail "Description lines longer than Debian's 80 characters:"$'\n'"$long"

    mapfile -t expected < <(package_files)
    dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' >"$work/contents"
    check_file_list "$(basename "$deb")" "$work/contents" "${expected[@]}"
    dpkg-deb --contents "$deb" >"$work/modes"
    program=usr/$bindir/Lumbo3 hack=usr/$libexecdir/xscreensaver/lumbo3
    grep -Eq "^-rwxr-xr-x root/root .* \./$program$" "$work/modes" \
        || fail "$program is not an executable of root's: $(grep "$program" "$work/modes")"
    grep -Eq "^lrwxrwxrwx root/root .* \./$hack -> \.\./\.\./$bindir/Lumbo3$" "$work/modes" \
        || fail "$hack is not a link to Lumbo3: $(grep "$hack" "$work/modes")"
    # The entry names the hack where the package puts it, whatever the build's own prefix.
    mkdir "$work/unpacked"
    dpkg-deb --extract "$deb" "$work/unpacked"
    grep -qx "Exec=/usr/$libexecdir/xscreensaver/lumbo3" \
        "$work/unpacked/usr/$datadir/applications/screensavers/lumbo3.desktop" \
        || fail "the package's desktop entry does not run /usr/$libexecdir/xscreensaver/lumbo3"
    # So does the command that puts it in XScreenSaver's list.
    grep -Eq "^-rwxr-xr-x root/root .* \./usr/$bindir/lumbo3-xscreensaver-add$" "$work/modes" \
        || fail "usr/$bindir/lumbo3-xscreensaver-add is not an executable of root's"
    grep -qx "hack='/usr/$libexecdir/xscreensaver/lumbo3'" \
        "$work/unpacked/usr/$bindir/lumbo3-xscreensaver-add" \
        || fail "lumbo3-xscreensaver-add does not add /usr/$libexecdir/xscreensaver/lumbo3"
}

# check_lintian_clean DEB WORK: lintian gives no error, no warning and no note (notes such as a
# missing hardening flag or a section left unstripped) on DEB; every tag it gives is shown.
check_lintian_clean() {
    local deb=$1 work=$2 status=0
    # lintian refuses to run as root without --allow-root.
    lintian --allow-root --tag-display-limit 0 --display-info --fail-on error,warning,info "$deb" \
        >"$work/lintian.log" 2>&1 || status=$?
    cat "$work/lintian.log"
    [ "$status" -eq 0 ] || fail "lintian finds errors, warnings or notes in $(basename "$deb")"
}

# skip_without_overlay WORK OPTIONS: skips the test (exit 77) unless a private mount namespace can
# be made here with an overlay over /usr of these options (it needs root); the namespace goes
# again at once.
skip_without_overlay() {
    if ! unshare --mount mount -t overlay overlay -o "$2" /usr 2>"$1/overlay.log"; then
        echo "SKIP: no private mount namespace with an overlay over /usr can be made here:" \
            "$(cat "$1/overlay.log")"
        exit 77
    fi
}

# make_work_folder NAME: makes `work`, a folder /tmp/lumbo3-NAME.XXXXXX that every user can read,
# for a test that runs as an ordinary user (make_ordinary_user); when the script ends, the folder
# goes, with the user if one was made.
make_work_folder() {
    work=$(mktemp -d "/tmp/lumbo3-$1.XXXXXX")
    chmod 755 "$work"
    user=
    trap remove_work_folder EXIT
}

remove_work_folder() {
    local status=$?
    remove_ordinary_user
    rm -rf "$work"
    exit "$status"
}

# make_ordinary_user WORK WHY: as root, creates an ordinary user for the test, with its home in
# WORK/home, and sets `user` to its name (remove_ordinary_user takes it away again); skips the
# test (exit 77) with WHY when no user can be created. As any other user, makes WORK/home and
# leaves `user` empty: the test runs as that user.
make_ordinary_user() {
    local work=$1 why=$2 created=false
    user=
    if [ "$(id -u)" -ne 0 ]; then
        mkdir "$work/home"
        return 0
    fi
    user=lumbo3-test-$$
    # Other tests may hold the user database's lock for a moment: a few tries, 10 s at most.
    for _ in $(seq 20); do
        if useradd --home-dir "$work/home" --create-home --shell /bin/bash "$user" \
            >"$work/useradd.log" 2>&1; then
            created=true
            break
        fi
        grep -q lock "$work/useradd.log" || break
        sleep 0.5
    done
    if ! $created; then
        user=
        echo "SKIP: $why, and no user can be created here to run it as: $(cat "$work/useradd.log")"
        exit 77
    fi
}

# run_as_ordinary_user VARIABLE=VALUE... -- COMMAND...: runs COMMAND as the user of
# make_ordinary_user (or the current one) with only the given variables, USER and LOGNAME.
run_as_ordinary_user() {
    local environment=()
    while [ "$1" != -- ]; do environment+=("$1"); shift; done
    shift
    if [ -n "$user" ]; then
        runuser -u "$user" -- env -i "${environment[@]}" USER="$user" LOGNAME="$user" "$@"
    else
        env -i "${environment[@]}" USER="$(id -un)" LOGNAME="$(id -un)" "$@"
    fi
}

# remove_ordinary_user: ends whatever of the test user's processes outlived the session (by
# id), then removes the user.
remove_ordinary_user() {
    [ -n "$user" ] || return 0
    local pid
    for pid in $(pgrep -u "$user" || true); do kill -KILL "$pid" 2>/dev/null || true; done
    for _ in $(seq 20); do userdel "$user" 2>/dev/null && break; sleep 0.5; done
}
