/*
 * Asks Windows directly for its version, the computer's name, the login name and the font folder.
 * The functions share no state and can be called in any order. A text that cannot be read comes
 * back empty; a version that cannot be read keeps its name alone.
 */
#include "platform/system/SystemFacts.h"

#include <QDir>

#include <windows.h>

namespace platform {

// GetVersionEx answers as the oldest system a program declares it knows; ntdll tells the truth.
SystemVersion systemVersion()
{
    SystemVersion version;
    version.otherName = QStringLiteral("Windows");
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    using RtlGetVersion = LONG(WINAPI *)(OSVERSIONINFOEXW *);
    const auto get = reinterpret_cast<RtlGetVersion>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    // Any status but zero is a failure: the family then stays Other and the numbers stay zero.
    if (!get || get(&info) != 0)
        return version;
    switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS: version.family = SystemVersion::Family::Windows9x; break;
    case VER_PLATFORM_WIN32_NT: version.family = SystemVersion::Family::WindowsNT; break;
    default: break;
    }
    version.major = int(info.dwMajorVersion);
    version.minor = int(info.dwMinorVersion);
    version.build = info.dwBuildNumber;
    version.servicePack = QString::fromWCharArray(info.szCSDVersion);
    return version;
}

QString computerName()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", 0,
                      KEY_READ, &key)
        != ERROR_SUCCESS)
        return {};
    wchar_t name[256] = {};
    // One character of the zeroed array is held back, so the text ends in a null even if the
    // registry stored none.
    DWORD size = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    const bool read =
        RegQueryValueExW(key, L"ComputerName", nullptr, &type, reinterpret_cast<BYTE *>(name), &size) == ERROR_SUCCESS
        && type == REG_SZ;
    RegCloseKey(key);
    // The size is in bytes and may count the stored null: "PC" can come as 6 bytes, 3 characters,
    // and the cut at the first null leaves 2.
    return read ? QString::fromWCharArray(name, int(size / sizeof(wchar_t))).section(QChar(0), 0, 0) : QString();
}

QString userName()
{
    wchar_t name[257] = {}; // UNLEN + 1
    DWORD size = 257;
    // On success the size counts the closing null: "anna" gives 5, so 4 characters are taken.
    return GetUserNameW(name, &size) ? QString::fromWCharArray(name, int(size) - 1) : QString();
}

QString fontFolder()
{
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // When the buffer is too small the call returns the size it needs, not a length copied.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(windows, int(length))) + QStringLiteral("/Fonts");
}

} // namespace platform
