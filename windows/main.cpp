// SPDX-License-Identifier: MIT
// The program's entry.
#include "entry.h"

int main(int argc, char* argv[]) {
    return pluhar::RunProgram(argc, argv);
}
