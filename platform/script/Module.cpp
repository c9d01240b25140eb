/*
 * Keeps one process-wide list of module factories, filled by registerModule and read through
 * registeredModules; the function-local static is built on first use, whichever caller comes
 * first.
 */
#include "platform/script/Module.h"

#include <algorithm>

namespace platform::script {

namespace {

std::vector<ModuleFactory> &modules()
{
    static std::vector<ModuleFactory> list;
    return list;
}

} // namespace

Module::~Module() = default;

void registerModule(ModuleFactory factory)
{
    if (std::find(modules().begin(), modules().end(), factory) == modules().end())
        modules().push_back(factory);
}

const std::vector<ModuleFactory> &registeredModules() { return modules(); }

} // namespace platform::script
