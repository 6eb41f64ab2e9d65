// SPDX-License-Identifier: MIT
// The program's eight windows.
#include "program.h"

#include "window_manager.h"

namespace pluhar {

TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TZad1* Zad1 = nullptr;
TZad2* Zad2 = nullptr;
TZad3* Zad3 = nullptr;
TZad4* Zad4 = nullptr;
TZad5* Zad5 = nullptr;
TZad6* Zad6 = nullptr;

namespace {
// The program whose windows these are, while it exists.
Program* Running = nullptr;

void completeProgram() {
    if (Running) {
        Running->MakeLastTaskWindows();
    }
}
} // namespace

TZadForm* ZadWindow(int number) {
    completeProgram();
    const std::array<TZadForm*, TaskCount> windows{Zad1, Zad2, Zad3, Zad4, Zad5, Zad6};
    return windows.at(number - 1);
}

std::array<Form*, 8> AllForms() {
    completeProgram();
    return {Form2, Zad1, Form3, Zad2, Zad3, Zad4, Zad5, Zad6};
}

namespace {
template <typename Window> Window* make(std::unique_ptr<Window>& owner, Window*& instance) {
    owner = std::make_unique<Window>();
    instance = owner.get();
    return instance;
}
} // namespace

Program::Program() {
    // The list and the title screen are shown first of all: the window manager is asked for
    // their frames as soon as each is made, and answers while the next one is made.
    AskFrameEarly(make(OwnForm2, Form2));
    make(OwnZad1, Zad1);
    AskFrameEarly(make(OwnForm3, Form3));
    Running = this;
}

void Program::MakeLastTaskWindows() {
    if (Complete()) {
        return;
    }
    make(OwnZad2, Zad2);
    make(OwnZad3, Zad3);
    make(OwnZad4, Zad4);
    make(OwnZad5, Zad5);
    make(OwnZad6, Zad6);
}

Program::~Program() {
    Running = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Zad1 = nullptr;
    Zad2 = nullptr;
    Zad3 = nullptr;
    Zad4 = nullptr;
    Zad5 = nullptr;
    Zad6 = nullptr;
}

} // namespace pluhar
