// The script lexer, parser and interpreter: any text ends in a result or a ScriptError, within
// the step budget; expressions the same.

#include "fuzz/FuzzText.h"
#include "platform/Errors.h"
#include "platform/script/Script.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ukrainianConventions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    platform::script::Script script;
    script.setStepLimit(4000); // loops end soon: more inputs a second
    try {
        script.compile(text);
        script.run();
    } catch (const platform::ScriptError &) {
    }
    try {
        script.evaluate(text);
    } catch (const platform::ScriptError &) {
    }
    return 0;
}
