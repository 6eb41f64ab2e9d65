// SPDX-License-Identifier: MIT
// The program's eight windows.
#include "program.h"

#include "window_manager.h"

#include <stdexcept>
#include <utility>

namespace pluhar {

namespace {
// The program whose windows these are, while it exists.
Program* Running = nullptr;

void completeProgram() {
    if (Running) {
        Running->MakeLastTaskWindows();
    }
}

// Calls `visit` with each window's index in the table and the global that holds it.
template <typename Visit> void eachWindow(Visit&& visit) {
    [&]<std::size_t... Index>(std::index_sequence<Index...>) {
        (visit(Index, *std::get<Index>(WindowTable)), ...);
    }
    (std::make_index_sequence<WindowCount>());
}
} // namespace

TZadForm* ZadWindow(int number) {
    int seen = 0;
    for (Form* form : AllForms()) {
        auto* task = qobject_cast<TZadForm*>(form);
        if (task && ++seen == number) {
            return task;
        }
    }
    throw std::out_of_range("no task window of that number");
}

std::array<Form*, WindowCount> AllForms() {
    completeProgram();
    std::array<Form*, WindowCount> forms{};
    eachWindow([&forms](std::size_t index, Form* window) { forms.at(index) = window; });
    return forms;
}

void Program::Make(std::size_t first, std::size_t last) {
    eachWindow([this, first, last]<typename Window>(std::size_t index, Window*& window) {
        if (index >= first && index < last) {
            auto made = std::make_unique<Window>();
            window = made.get();
            Owned.at(index) = std::move(made);
        }
    });
}

Program::Program() {
    // The list and the title screen are shown first of all: the window manager is asked for
    // their frames as soon as each is made, and answers while the next one is made.
    Make(0, 1);
    AskFrameEarly(Form2);
    Make(1, FirstWindows);
    AskFrameEarly(Form3);
    Running = this;
}

void Program::MakeLastTaskWindows() {
    if (!Complete()) {
        Make(FirstWindows, Owned.size());
    }
}

Program::~Program() {
    Running = nullptr;
    eachWindow([](std::size_t, auto*& window) { window = nullptr; });
}

} // namespace pluhar
