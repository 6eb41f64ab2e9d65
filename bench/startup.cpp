// SPDX-License-Identifier: MIT
// The program's real start-up, ended at the first painted frame of its title screen.
#include "entry.h"
#include "first_frame.h"

#include <QCoreApplication>

namespace {
void endAtTitleScreen() {
    pluhar::bench::EndAtFirstFrame("Form3");
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(endAtTitleScreen)

int main(int argc, char* argv[]) {
    return pluhar::RunProgram(argc, argv);
}
