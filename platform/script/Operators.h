#pragma once

// The arithmetic, logic and comparison of script values. Integers stay integers where
// Pascal keeps them so and overflow is an error; "/" always gives a real; null in
// arithmetic gives null, as variants do. Errors are platform::Errors without a position:
// the statement that ran them adds it.

#include "platform/script/Token.h"
#include "platform/script/Value.h"

namespace platform::script {

Value binaryOp(Tok op, const Value &a, const Value &b);
Value unaryOp(Tok op, const Value &a);
// Equality as "=" and case labels see it.
bool equals(const Value &a, const Value &b);
// <0, 0, >0; throws for values that have no order between them.
int compare(const Value &a, const Value &b);

} // namespace platform::script
