// SPDX-License-Identifier: MIT
// The program as its entry starts it, past its title screen, for the benchmarks.
#include "running_program.h"

#include "look.h"

#include <QPushButton>
#include <QRadioButton>

namespace pluhar::bench {

void UseOffscreenPlatformByDefault() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

RunningProgram::RunningProgram() {
    SetUpApplication();
    Windows = std::make_unique<Program>();
    Form2->MakeVisible();
    Form3->Timer1Timer(); // as when the title screen's five seconds are over
}

TZadForm* RunningProgram::OpenTask(int number) {
    Form2->RadioButtons().at(number - 1)->click();
    Form2->Button1->click();
    return ZadWindow(number);
}

} // namespace pluhar::bench
