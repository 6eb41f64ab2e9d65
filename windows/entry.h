// SPDX-License-Identifier: MIT
// The program's start: the application, its eight windows and the event loop.
#pragma once

#include "program.h"

#include <QApplication>

#include <memory>

namespace pluhar {

// The application as the program makes it: the platform chosen, fontconfig read on a thread of
// its own meanwhile, the name and id set. Nothing, after a sentence on the standard error
// stream, where there is no display (the toolkit would abort). `argc` must outlive the result.
std::unique_ptr<QApplication> StartApplication(int& argc, char* argv[]);

// The windows made and the main one made visible, as the event loop starts them: the list
// painted only after the title screen's first frame, and where the X server says that the title
// screen covers it wholly, only once any of it shows or the title screen goes; the title bars'
// icon set and the last five task windows made after that first frame too. Destroying the
// result destroys the windows.
std::unique_ptr<Program> StartProgram();

// Whether the title screen's first frame is out and the list holds its paint because the X
// server has said that it is wholly covered.
bool ListPaintHeldWhileCovered();

// Runs the program to its end and returns its exit status: 1 without a display.
int RunProgram(int argc, char* argv[]);

} // namespace pluhar
