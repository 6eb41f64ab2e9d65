// SPDX-License-Identifier: MIT
// The functions of the X library that the toolkit's X platform has loaded.
#include "x_library.h"

#if PLUHAR_XCB
#include <dlfcn.h>
#endif

namespace pluhar {

void* XcbFunction(const char* name) {
#if PLUHAR_XCB
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) {
        return nullptr;
    }
    void* function = dlsym(library, name);
    // The toolkit keeps the library loaded for as long as the program runs.
    dlclose(library);
    return function;
#else
    static_cast<void>(name);
    return nullptr;
#endif
}

} // namespace pluhar
