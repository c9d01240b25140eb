#pragma once

// A helper program the program starts for its own work (reading a damaged file apart from the
// program), talking only through its standard channels. On Windows it gets no console of its
// own: no console host and no hidden window live on beside it, holding what it was given
// (HelperProcess_posix.cpp, HelperProcess_windows.cpp).

class QProcess;

namespace platform {

// To be called before `process` starts.
void startWithoutConsole(QProcess &process);

// The helper's side, before it writes: its standard output carries bytes as they are, where
// Windows' C library would write each line end as two bytes.
void makeStandardOutputBinary();

} // namespace platform
