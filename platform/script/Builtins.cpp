/*
 * Holds the array, variant, output and exception functions, and joins them with the text, number
 * and date tables into one index. A name is looked up once with findBuiltin, and the resulting
 * number then leads to the entry through builtin(). Functions receive evaluated arguments by
 * reference and hand back var parameters by changing them in that list.
 */
#include "platform/script/BuiltinSupport.h"

#include "platform/script/Interpreter.h"
#include "platform/script/Type.h"

#include <QHash>

namespace platform::script {

namespace {

// SetLength(a, n1, n2, …): the lengths of the array and of the arrays inside it. New items
// start as the element type's zero, each array item an array of its own.
void resize(ArrayValue &array, const Args &lengths, size_t dimension)
{
    const qint64 n = lengths[dimension].toInt();
    // Items up to the smaller of the old and new size keep their values; the loop below fills just
    // the added ones.
    const size_t kept = std::min(array.items.size(), size_t(n));
    array.items.resize(size_t(n));
    if (array.element)
        for (size_t i = kept; i < size_t(n); ++i)
            array.items[i] = array.element->initial();
    // For SetLength(a, 2, 3) the first call uses lengths[1] = 2 and calls itself for both items
    // with lengths[2] = 3.
    if (dimension + 1 < lengths.size())
        for (Value &item : array.items)
            if (item.kind() == K::Array)
                resize(*item.array(), lengths, dimension + 1);
}

QString written(Args &a)
{
    QString line;
    for (const Value &v : a)
        line += v.kind() == K::Bool ? (v.flag() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) : v.toText();
    return line;
}

// Arrays, variants, output and exceptions. Kept alphabetical for reading; lookup is by name.
const Builtin kCore[] = {
    {"EXCEPTIONMESSAGE", 0, 0, 0, [](Interpreter &in, Args &) { return Value(in.exceptionMessage()); }},
    {"HIGH", 1, 1, 0,
     [](Interpreter &, Args &a) {
         if (a[0].kind() == K::Text)
             return Value(qint64(a[0].text().size()));
         // The last valid index: an array from 1 with 3 items gives 3, an empty one from 0 gives
         // -1. Anything but a text or an array gives 0.
         return Value(a[0].kind() == K::Array ? a[0].array()->low + qint64(arrayItems(a[0]).size()) - 1 : qint64(0));
     }},
    {"LENGTH", 1, 1, 0,
     [](Interpreter &, Args &a) {
         return Value(qint64(a[0].kind() == K::Array ? a[0].array()->items.size() : size_t(a[0].toText().size())));
     }},
    {"LOW", 1, 1, 0,
     [](Interpreter &, Args &a) {
         // Texts are indexed from 1, so Low to High runs over exactly the characters evalIndex
         // accepts.
         return Value(a[0].kind() == K::Array ? a[0].array()->low : qint64(a[0].kind() == K::Text ? 1 : 0));
     }},
    {"SETLENGTH", 2, 8, 1,
     [](Interpreter &, Args &a) {
         const qint64 n = a[1].toInt();
         if (n < 0 || n > kMaxLength)
             conversion(QStringLiteral("Неправильна довжина %1").arg(n));
         if (a[0].kind() == K::Array) {
             qint64 cells = 1;
             for (size_t i = 1; i < a.size(); ++i) {
                 const qint64 length = a[i].toInt();
                 // Limits the product as well as the single lengths: 10000 by 10000 passes each on
                 // its own but asks for 100 million cells, above kMaxLength. A zero length counts
                 // as 1, so that it does not cancel the others.
                 cells *= std::max<qint64>(length, 1);
                 if (length < 0 || cells > kMaxLength)
                     conversion(QStringLiteral("Неправильна довжина %1").arg(length));
             }
             resize(*a[0].array(), a, 1);
         } else {
             QString s = a[0].toText();
             // Cuts the text or fills it up with spaces. The new value reaches the script's
             // variable because bit 0 of varArgs marks this argument for writing back.
             s.resize(qsizetype(n), QLatin1Char(' '));
             a[0] = Value(s);
         }
         return Value();
     }},
    {"SHOWMESSAGE", 1, 1, 0,
     [](Interpreter &in, Args &a) {
         in.write(a[0].toText() + QLatin1Char('\n'));
         return Value();
     }},
    {"VARISEMPTY", 1, 1, 0, [](Interpreter &, Args &a) { return Value(a[0].isEmpty()); }},
    {"VARISNULL", 1, 1, 0, [](Interpreter &, Args &a) { return Value(a[0].isNull()); }},
    {"VARTOSTR", 1, 1, 0, [](Interpreter &, Args &a) { return Value(a[0].toText()); }},
    // The default stands in for Null only; an unassigned variant reads as '', as in Free Pascal.
    {"VARTOSTRDEF", 2, 2, 0,
     [](Interpreter &, Args &a) { return Value(a[0].isNull() ? a[1].toText() : a[0].toText()); }},
    {"WRITE", 0, 255, 0,
     [](Interpreter &in, Args &a) {
         // Without a newline the text waits in the interpreter until a later call completes the
         // line.
         in.write(written(a));
         return Value();
     }},
    {"WRITELN", 0, 255, 0,
     [](Interpreter &in, Args &a) {
         in.write(written(a) + QLatin1Char('\n'));
         return Value();
     }},
};

// Every built-in, in one index.
const std::vector<const Builtin *> &all()
{
    // Built on first use. The pointers stay valid because they lead into the static tables, not
    // into the temporary spans.
    static const std::vector<const Builtin *> list = [] {
        std::vector<const Builtin *> l;
        for (std::span<const Builtin> group : {coreBuiltins(), textBuiltins(), numberBuiltins(), dateBuiltins()})
            for (const Builtin &b : group)
                l.push_back(&b);
        return l;
    }();
    return list;
}

} // namespace

std::span<const Builtin> coreBuiltins() { return kCore; }

int findBuiltin(const QString &name)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        // The position in the joined list is the number builtin() takes, so both must use the same
        // list.
        for (int i = 0; i < int(all().size()); ++i)
            h.insert(QString::fromLatin1(all()[size_t(i)]->name), i);
        return h;
    }();
    return index.value(name, -1);
}

const Builtin &builtin(int index) { return *all()[size_t(index)]; }

} // namespace platform::script
