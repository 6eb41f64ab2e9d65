// SPDX-License-Identifier: MIT
// The functions of the X library that the toolkit's X platform has loaded, borrowed by the program.
#pragma once

namespace pluhar {

// The address of the function `name` in the X library (libxcb) that the toolkit has loaded, or
// null where the toolkit has not loaded it (another platform) or it lacks the function. The
// program borrows these functions rather than linking the library: a library that the program
// links itself is searched in every symbol lookup of every start, on every platform (0.7 M
// instructions more to the first frame, bench/instructions).
void* XcbFunction(const char* name);

// Fills `function` with the X library's function `name`; false where it is not there.
template <typename Function> bool BorrowXcb(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(XcbFunction(name));
    return function != nullptr;
}

} // namespace pluhar
