#include "platform/system/HelperProcess.h"

#include <QProcess>

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {

// Detached from any console, the child still writes to the pipes it was given.
void startWithoutConsole(QProcess &process)
{
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
        arguments->flags = (arguments->flags & ~DWORD(CREATE_NO_WINDOW | CREATE_NEW_CONSOLE)) | DETACHED_PROCESS;
    });
}

void makeStandardOutputBinary() { _setmode(_fileno(stdout), _O_BINARY); }

} // namespace platform
