#pragma once

// While a command runs, the pointer is the busy one over every window: a long wait (another
// user's estimate held, a slow server) shows as work, not as a program that hangs. A window that
// waits for the user inside a command shows the ordinary pointer meanwhile.

namespace platform {

class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The user's turn inside a command: a message box, a modal window, a file dialog.
class UsersTurn
{
public:
    UsersTurn();
    ~UsersTurn();
    UsersTurn(const UsersTurn &) = delete;
    UsersTurn &operator=(const UsersTurn &) = delete;

private:
    int m_paused;
};

} // namespace platform
