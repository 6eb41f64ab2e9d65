// SPDX-License-Identifier: MIT
// What the program needs to know of the window manager it runs under.
#pragma once

namespace pluhar {

// Whether the window manager stacks a window only where it maps it and ignores a program's
// request to raise a mapped one, as weston's X window manager does. Asked of the X window
// manager once, when first needed (weston's runs before any X program can connect); false on
// other platforms.
bool WindowManagerRaisesOnlyWhenMapping();

} // namespace pluhar
