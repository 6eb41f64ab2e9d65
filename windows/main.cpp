// SPDX-License-Identifier: MIT
// The program's entry: the application, its eight windows and the event loop.
#include "look.h"
#include "program.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts when it finds no display; a plain sentence serves the user better.
bool displayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    if (!displayAvailable()) {
        std::fputs("pluhar: no display to show its windows on (DISPLAY and WAYLAND_DISPLAY are "
                   "unset); start it on a desktop, or run `make screenshots` for pictures.\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    pluhar::SetUpApplication();
    pluhar::Program program;
    pluhar::Form2->MakeVisible();
    return QApplication::exec();
}
