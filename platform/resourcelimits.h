#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the system's limits on the process (ulimit, setrlimit) still leave it. A GL driver that
// meets a limit while it loads says something else ("cannot open shared object file" for a
// library it could not map), or crashes: the program looks at the limits itself, to keep within
// them and to name them. One implementation per system (linux/, windows/), which CMake picks: a
// build runs on one system only, and the limits are asked before any window system starts. Where
// the platform knows no such limits, none ever leaves too little.
namespace ResourceLimits {

// The address space that the process may still map under its limit (ulimit -v); none when it
// has no limit.
std::optional<qint64> addressSpaceLeft();

// The address-space limit in words: "the address-space limit (ulimit -v) of 292 MB (156 MB in
// use)"; empty when there is none.
QString addressSpaceLimit();

// Empty while the open-file limit (ulimit -n) leaves at least `count` more descriptors; else
// that limit in words: "the open-file limit (ulimit -n) of 16 (15 open)".
QString descriptorsShortOf(int count);

} // namespace ResourceLimits
