// SPDX-License-Identifier: MIT
// The program's eight windows: made hidden at start-up, reachable by name.
#pragma once

#include "stale_input.h"
#include "unit2.h"
#include "unit3.h"
#include "zadunit.h"

#include <array>
#include <memory>
#include <tuple>

namespace pluhar {

// One instance of each window for the run of the program, set while a Program exists.
inline TForm2* Form2 = nullptr;
inline TForm3* Form3 = nullptr;
inline TZad1* Zad1 = nullptr;
inline TZad2* Zad2 = nullptr;
inline TZad3* Zad3 = nullptr;
inline TZad4* Zad4 = nullptr;
inline TZad5* Zad5 = nullptr;
inline TZad6* Zad6 = nullptr;

// The eight windows, in the order they are made: the first three at start-up, the last five
// once the title screen's first frame is out.
inline constexpr std::tuple WindowTable{&Form2, &Zad1, &Form3, &Zad2, &Zad3, &Zad4, &Zad5, &Zad6};
inline constexpr std::size_t WindowCount = std::tuple_size_v<decltype(WindowTable)>;
inline constexpr std::size_t FirstWindows = 3;

// The task window of task `number`, 1..6; makes the last task windows first where they are
// not made yet.
TZadForm* ZadWindow(int number);

// All eight windows, in the order they are made; makes the last task windows first where they
// are not made yet.
std::array<Form*, WindowCount> AllForms();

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
    bool Complete() const { return Owned.back() != nullptr; }

private:
    // Made before the windows, so that none of them takes input once hidden.
    StaleInputGuard Guard;
    // Makes the windows from `first` up to `last` in the table.
    void Make(std::size_t first, std::size_t last);
    std::array<std::unique_ptr<Form>, WindowCount> Owned;
};

} // namespace pluhar
