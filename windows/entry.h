// SPDX-License-Identifier: MIT
// The program's start: the application, its eight windows and the event loop.
#pragma once

namespace pluhar {

// Runs the program to its end and returns its exit status. Without a display it says so on
// the standard error stream and returns 1 instead of letting the toolkit abort.
int RunProgram(int argc, char* argv[]);

} // namespace pluhar
