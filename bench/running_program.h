// SPDX-License-Identifier: MIT
// The program as its entry starts it, past its title screen, for the benchmarks that drive its
// windows.
#pragma once

#include "program.h"

#include <memory>

namespace pluhar::bench {

// Call before the QApplication exists: the offscreen platform unless another one is asked for.
void UseOffscreenPlatformByDefault();

class RunningProgram {
public:
    // Needs the QApplication: the eight windows, the main one visible, the title screen gone.
    RunningProgram();

    // Opens task `number` from the selection window as the pupil does.
    static TZadForm* OpenTask(int number);

private:
    std::unique_ptr<Program> Windows;
};

} // namespace pluhar::bench
