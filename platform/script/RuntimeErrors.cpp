/*
 * Looks up exception classes in a fixed table, ignoring letter case, and follows their parent
 * names to decide whether one class derives from another.
 */
#include "platform/script/RuntimeErrors.h"

namespace platform::script {

namespace {

struct ExceptionClass
{
    const char *name;
    const char *parent; // null for Exception itself
};

// The classes of the errors the program raises, under the names Pascal programs know them by.
const ExceptionClass kClasses[] = {
    {"Exception", nullptr},         {"EConvertError", "Exception"}, {"EDatabaseError", "Exception"},
    {"EVariantError", "Exception"}, {"EMathError", "Exception"},    {"EZeroDivide", "EMathError"},
    {"EInvalidOp", "EMathError"},   {"EOverflow", "EMathError"},    {"EIntError", "Exception"},
    {"EDivByZero", "EIntError"},    {"EIntOverflow", "EIntError"},  {"ERangeError", "EIntError"},
};

const ExceptionClass *find(const QString &name)
{
    for (const ExceptionClass &c : kClasses)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

QString exceptionClass(const QString &name)
{
    const ExceptionClass *c = find(name);
    return c ? QString::fromLatin1(c->name) : QString();
}

bool inheritsFrom(const QString &name, const QString &ancestor)
{
    // Each step looks the parent up by name. EZeroDivide against EMathError matches at the second
    // step; against EIntError the walk goes on to Exception, whose null parent ends it with false.
    // A name missing from the table gives false at once, even against Exception.
    for (const ExceptionClass *c = find(name); c; c = c->parent ? find(QLatin1String(c->parent)) : nullptr)
        if (ancestor.compare(QLatin1String(c->name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace platform::script
