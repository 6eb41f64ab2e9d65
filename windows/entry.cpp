// SPDX-License-Identifier: MIT
// The program's start: the application, its eight windows and the event loop.
#include "entry.h"

#include "look.h"
#include "platform.h"
#include "program.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <thread>

#if PLUHAR_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace pluhar {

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

// Where the toolkit finds its fonts through fontconfig, reading fontconfig's configuration is
// the largest single cost of the first text a window measures. It needs no display, so it runs
// while the application connects to the window system.
std::jthread startReadingFontConfiguration() {
#if PLUHAR_FONTCONFIG
    return std::jthread([] { FcInit(); });
#else
    return {};
#endif
}

} // namespace

int RunProgram(int argc, char* argv[]) {
    if (!displayAvailable()) {
        std::fputs("pluhar: no display to show its windows on (DISPLAY and WAYLAND_DISPLAY are "
                   "unset); start it on a desktop, or run `make screenshots` for pictures.\n",
                   stderr);
        return 1;
    }
    std::jthread fontConfiguration = startReadingFontConfiguration();
    AskForPlatform();
    QApplication application(argc, argv);
    SetUpApplication();
    // Before the first window measures a text, so that the toolkit never reads it a second time.
    if (fontConfiguration.joinable()) {
        fontConfiguration.join();
    }
    Program program;
    Form2->MakeVisible();
    return QApplication::exec();
}

} // namespace pluhar
