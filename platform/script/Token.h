#pragma once

// The words and signs of the script language.

#include <QString>

namespace platform::script {

// ORDER TOKEN: keep kKeywords in Lexer.cpp in step with the keyword block.
// clang-format off
enum class Tok : unsigned char {
    End, Identifier, Integer, Real, String,
    // keywords
    And, Array, Begin, Case, Const, Div, Do, Downto, Else, EndKw, Except, Finally, For,
    Function, If, In, Mod, Not, Of, Or, Procedure, Program, Raise, Repeat, Shl, Shr, Then,
    To, Try, Type, Until, Uses, Var, While, Xor,
    // signs
    Plus, Minus, Star, Slash, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
    Assign, LParen, RParen, LBracket, RBracket, Comma, Semicolon, Colon, Dot, DotDot,
};
// clang-format on

struct Token
{
    Tok kind = Tok::End;
    QString text;     // identifiers in upper case, texts of string literals
    QString spelling; // identifiers as written
    qint64 integer = 0;
    double real = 0;
    int line = 1;
    int column = 1;
};

// How a token kind reads in messages: "«then»".
QString tokenName(Tok kind);

} // namespace platform::script
