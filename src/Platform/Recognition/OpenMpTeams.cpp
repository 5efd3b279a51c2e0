#include "Platform/Recognition/OpenMpTeams.h"

#include <dlfcn.h>

void withoutOpenMpTeams() {
    using SetLevels = void (*)(int);
    static const auto setLevels = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setLevels) setLevels(0);
}
