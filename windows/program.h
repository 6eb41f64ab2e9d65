// SPDX-License-Identifier: MIT
// The program's eight windows: made hidden at start-up, reachable by name.
#pragma once

#include "stale_input.h"
#include "unit2.h"
#include "unit3.h"
#include "zadunit.h"

#include <memory>

namespace pluhar {

// One instance of each window for the run of the program, set while a Program exists.
extern TForm2* Form2;
extern TForm3* Form3;
extern TZad1* Zad1;
extern TZad2* Zad2;
extern TZad3* Zad3;
extern TZad4* Zad4;
extern TZad5* Zad5;
extern TZad6* Zad6;

// The task window of task `number`, 1..6; makes the last task windows first where they are
// not made yet.
TZadForm* ZadWindow(int number);

// All eight windows, in the order they are made; makes the last task windows first where they
// are not made yet.
std::array<Form*, 8> AllForms();

// Makes the windows hidden, in the order Form2, Zad1, Form3, so that the selection window is
// the main window and the splash timer starts before the last five task windows exist; those,
// Zad2 … Zad6, nobody sees before the title screen has gone, and MakeLastTaskWindows makes them
// (the start does once the title screen's first frame is out), or their first use.
// Destroying it destroys them all.
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Makes Zad2 … Zad6 where they are not made yet.
    void MakeLastTaskWindows();
    // Whether Zad2 … Zad6 are made.
    bool Complete() const { return OwnZad6 != nullptr; }

private:
    // Made before the windows, so that none of them takes input once hidden.
    StaleInputGuard Guard;
    std::unique_ptr<TForm2> OwnForm2;
    std::unique_ptr<TZad1> OwnZad1;
    std::unique_ptr<TForm3> OwnForm3;
    std::unique_ptr<TZad2> OwnZad2;
    std::unique_ptr<TZad3> OwnZad3;
    std::unique_ptr<TZad4> OwnZad4;
    std::unique_ptr<TZad5> OwnZad5;
    std::unique_ptr<TZad6> OwnZad6;
};

} // namespace pluhar
