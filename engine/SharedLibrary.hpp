// A library opened by name at run time, so that a run which never needs it never maps it.
#pragma once
#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace engine {

// The first of `names` that loads, kept open for good; nullptr when none does, with the loader's
// reason in `why`.
inline void* openSharedLibrary(std::initializer_list<const char*> names, std::string& why)
{
    for (const char* name : names)
        if (void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return lib;
    const char* error = dlerror();
    why = error ? error : "not found";
    return nullptr;
}

// Sets `function` to the library's `name`; false when the library lacks it.
template <class Function>
bool lookUpFunction(void* lib, const char* name, Function*& function)
{
    function = reinterpret_cast<Function*>(dlsym(lib, name));
    return function != nullptr;
}

} // namespace engine
