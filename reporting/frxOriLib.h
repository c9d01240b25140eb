#pragma once

// The program's library of report script functions, "ORI функции": amounts and dates in
// words, short names, tolerant number reading and the data module's datasets by name.
// Every script environment gets one instance; it keeps no state between calls.

#include "platform/script/Module.h"
#include "platform/script/Value.h"

#include <QString>

class TfrxOriLib : public platform::script::Module
{
public:
    explicit TfrxOriLib(platform::script::Script &script);

    // The heading under which the designer lists the functions.
    const QString Category;

private:
    platform::script::Value DispatchCall(const QString &upperName, const std::vector<platform::script::Value> &args);
};

// Adds TfrxOriLib to the script engine's modules; the programs call it once at start.
void frxOriLibInitialization();
