// SPDX-License-Identifier: MIT
// The program's eight windows.
#include "program.h"

namespace pluhar {

TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TZad1* Zad1 = nullptr;
TZad2* Zad2 = nullptr;
TZad3* Zad3 = nullptr;
TZad4* Zad4 = nullptr;
TZad5* Zad5 = nullptr;
TZad6* Zad6 = nullptr;

TZadForm* ZadWindow(int number) {
    const std::array<TZadForm*, TaskCount> windows{Zad1, Zad2, Zad3, Zad4, Zad5, Zad6};
    return windows.at(number - 1);
}

std::array<Form*, 8> AllForms() {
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
    make(OwnForm2, Form2);
    make(OwnZad1, Zad1);
    make(OwnForm3, Form3);
    make(OwnZad2, Zad2);
    make(OwnZad3, Zad3);
    make(OwnZad4, Zad4);
    make(OwnZad5, Zad5);
    make(OwnZad6, Zad6);
}

Program::~Program() {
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
