#pragma once

// Extension modules: classes that add types, constants and functions to every script
// environment. Each environment creates one instance of every registered module, in the
// order of registration, with itself as the argument, and frees them with itself.

#include <memory>
#include <vector>

namespace platform::script {

class Script;

class Module
{
public:
    explicit Module(Script &script)
        : m_script(script)
    {}
    virtual ~Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    Script &script() const { return m_script; }

private:
    Script &m_script;
};

using ModuleFactory = std::unique_ptr<Module> (*)(Script &);

// Adding the same factory twice keeps one entry.
void registerModule(ModuleFactory factory);
const std::vector<ModuleFactory> &registeredModules();

template <class M>
void registerModuleClass()
{
    registerModule([](Script &script) -> std::unique_ptr<Module> { return std::make_unique<M>(script); });
}

} // namespace platform::script
