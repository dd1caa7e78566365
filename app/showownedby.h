#pragma once

class HostHandle;
class QWidget;

// Shows `window`, a top-level window (configuration mode's dialog, started as "/c:HANDLE"),
// centred on the host's window and owned by it, so that it stays above it. A handle that names
// no window (or none at all) shows it on its own.
void showOwnedBy(QWidget *window, const HostHandle &owner);
