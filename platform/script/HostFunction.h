#pragma once

// A function a host adds to the language by its declaration text. The handler gets the
// function's name in upper case and the call's arguments by position, as they arrived.

#include "platform/script/Ast.h"

#include <functional>

namespace platform::script {

using HostHandler = std::function<Value(const QString &upperName, const std::vector<Value> &args)>;

struct HostFunction
{
    Signature sig;
    QString declaration;
    QString category;
    HostHandler handler;
};

} // namespace platform::script
