#include "platform/system/HelperProcess.h"

namespace platform {

// A POSIX child has no console of its own to leave behind.
void startWithoutConsole(QProcess &) {}

// POSIX writes bytes as they are.
void makeStandardOutputBinary() {}

} // namespace platform
