/*
 * Makes the program's functions callable from report scripts. The table kFunctions pairs each
 * declaration text with its handler, and the TfrxOriLib constructor adds them all to a Script with
 * callbacks that lead to DispatchCall. A call arrives there with the function's upper-case name,
 * is looked up in a hash built from the same table, and runs the handler. Handlers that touch
 * datasets go through the global DM4, so the data module has to exist when such a function is
 * called, not when the library is created.
 */
#include "reporting/frxOriLib.h"

#include "data/Data4.h"
#include "data/NamedAccess.h"
#include "helpers/OriFunctions.h"
#include "platform/Errors.h"
#include "platform/script/Script.h"

#include <QHash>

using platform::script::fromVariant;
using platform::script::toVariant;
using platform::script::TypeKind;
using platform::script::Value;

namespace {

struct TypeDecl
{
    // Converted with fromLatin1, unlike the function declarations, which are read as UTF-8.
    const char *name;
    TypeKind kind;
};

// The library's own type names, beside those every script knows; "Array" and "Constructor"
// are words of our language, not names to declare.
const TypeDecl kTypes[] = {
    {"TColor", TypeKind::Integer},
    {"Pointer", TypeKind::Variant},
};

// Makes a new NamedAccess for each call, so a library created before the data module works as soon
// as DM4 is set. A null DM4 becomes a DatabaseError instead of being dereferenced.
NamedAccess named()
{
    if (!DM4)
        throw platform::DatabaseError(QStringLiteral("Модуль даних не створено"));
    return NamedAccess(*DM4);
}

// Shared by the six Data... functions, which differ only in `how`. DataEof and DataBof take the
// same route as the moves, and the Boolean result goes back to the script.
bool navigate(const std::vector<Value> &a, NamedAccess::Navigation how)
{
    return named().NavigateDataset(a[0].toText(), how);
}

using Args = std::vector<Value>;

// A declaration and what runs it, side by side: no function is declared without its handler.
struct Function
{
    // Serves twice: the whole text, with its "//" description, goes to addFunction, and the part
    // before "(" becomes the lookup key in callName.
    const char *declaration;
    // A plain function pointer, so handlers cannot capture anything and receive the library as an
    // argument. They index the arguments by position without checking the count, so a handler has
    // to agree with the parameters in its declaration.
    Value (*run)(TfrxOriLib &, const Args &);
};

// ORDER ORI: registration order is the order the designer lists them in.
const Function kFunctions[] = {
    {"Function DateWrite( e: Extended): String //Возвращает дату прописью",
     [](TfrxOriLib &, const Args &a) { return Value(DateToWords(a[0].toReal())); }},
    {"Function SumWrite( Summ: Extended; ShowCent: Boolean): String //Возвращает сумму прописью",
     [](TfrxOriLib &, const Args &a) { return Value(AmountToWords(a[0].toReal(), a[1].toBool())); }},
    {"Function LocateData( DataBaseName, FieldName, SeekedText: String): Boolean //Выполняет поиск строки в базе "
     "данных",
     [](TfrxOriLib &, const Args &a) {
         // The names are passed as text, but the sought value goes over as a variant.
         return Value(named().LocateDatasetRecord(a[0].toText(), a[1].toText(), toVariant(a[2])));
     }},
    {"Function TxtToInt( Text: String): Integer //Преобразует текст в целое число",
     [](TfrxOriLib &, const Args &a) { return Value(TextToInt(a[0].toText())); }},
    {"Function TxtToFloat( Text: String; DefaultValue: Extended): Extended //Преобразует текст в число с плавающей "
     "запятой",
     [](TfrxOriLib &, const Args &a) { return Value(TextToFloat(a[0].toText(), a[1].toReal())); }},
    {"Function FilterData( DataBaseName, FilterText: String): Boolean //Фильтр базы данных",
     [](TfrxOriLib &, const Args &a) { return Value(named().FilterDataset(a[0].toText(), a[1].toText())); }},
    {"Function QuerySQL( Text: String): Boolean //Выполнение SQL запроса для рабочих баз данных в DM4.QuerySQL",
     [](TfrxOriLib &, const Args &a) { return Value(named().OpenQuerySQL(a[0].toText())); }},
    {"Function RecordCount( DataBaseName: String): Integer //Возвращает количество записей в базе данных",
     [](TfrxOriLib &, const Args &a) { return Value(named().DatasetRecordCount(a[0].toText())); }},
    {"Function DataNext( DataBaseName: String): Boolean //Перемещение на следующую запись",
     [](TfrxOriLib &, const Args &a) { return Value(navigate(a, NamedAccess::Navigation::Next)); }},
    {"Function DataPrior( DataBaseName: String): Boolean //Перемещение на предшествующую запись",
     [](TfrxOriLib &, const Args &a) { return Value(navigate(a, NamedAccess::Navigation::Prior)); }},
    {"Function DataEof( DataBaseName: String): Boolean //Признак перехода за последнюю запись",
     [](TfrxOriLib &, const Args &a) { return Value(navigate(a, NamedAccess::Navigation::Eof)); }},
    {"Function DataBof( DataBaseName: String): Boolean //Признак перехода за первую запись",
     [](TfrxOriLib &, const Args &a) { return Value(navigate(a, NamedAccess::Navigation::Bof)); }},
    {"Function DataFirst( DataBaseName: String): Boolean //Переход на первую запись",
     [](TfrxOriLib &, const Args &a) { return Value(navigate(a, NamedAccess::Navigation::First)); }},
    {"Function DataLast( DataBaseName: String): Boolean //Переход на последнюю запись",
     [](TfrxOriLib &, const Args &a) { return Value(navigate(a, NamedAccess::Navigation::Last)); }},
    {"Function GetValue( DataBaseName, FieldName: String): Variant //Возвращает значение поля",
     [](TfrxOriLib &, const Args &a) { return fromVariant(named().GetDatasetValue(a[0].toText(), a[1].toText())); }},
    {"Procedure SetValue( DataBaseName, FieldName: String; Value: Variant) //Присваивает значение поля",
     [](TfrxOriLib &, const Args &a) {
         // A procedure has no result, yet `run` must return something, hence the empty Value.
         named().SetDatasetValue(a[0].toText(), a[1].toText(), toVariant(a[2]));
         return Value();
     }},
    {"Function ShortFamily( Family: String): String //Возвращает инициалы и фамилию",
     [](TfrxOriLib &, const Args &a) { return Value(ShortenPersonName(a[0].toText(), false)); }},
    {"Function FamilyShort( Family: String): String //Возвращает фамилию и инициалы",
     [](TfrxOriLib &, const Args &a) { return Value(ShortenPersonName(a[0].toText(), true)); }},
    {"Function Evaluate( Name: String): Variant //Возвращает значение строки",
     [](TfrxOriLib &lib, const Args &a) {
         // Declared outside the try block so that the compiled expression outlives it and can be
         // evaluated below.
         std::unique_ptr<platform::script::Expression> e;
         try {
             e = lib.script().compileExpression(a[0].toText());
         } catch (const platform::ScriptError &error) {
             // Text that does not compile gives the error message as the function's result, so the
             // script carries on with a string. An error raised later, by evaluate, is not caught
             // here.
             return Value(error.message());
         }
         return lib.script().evaluate(*e);
     }},
};

// The name the engine calls a function by: "Function SumWrite( ..." is "SUMWRITE".
QString callName(const char *declaration)
{
    // For "Procedure SetValue( ..." the first space is at 9, so the name starts at 10; "(" is at
    // 18, which leaves 8 characters, "SetValue", returned as "SETVALUE". A declaration therefore
    // needs its parenthesis even if it has no parameters.
    const QString text = QString::fromUtf8(declaration);
    const qsizetype start = text.indexOf(QLatin1Char(' ')) + 1;
    return text.mid(start, text.indexOf(QLatin1Char('(')) - start).trimmed().toUpper();
}

// Expects the name already in upper case, as callName makes the keys, and gives null for one that
// is not in the table.
const Function *functionNamed(const QString &upperName)
{
    // Built once, on the first lookup. The stored pointers stay valid because kFunctions lives as
    // long as the program. If two declarations had the same name, the later one would replace the
    // earlier.
    static const QHash<QString, const Function *> byName = [] {
        QHash<QString, const Function *> names;
        for (const Function &f : kFunctions)
            names.insert(callName(f.declaration), &f);
        return names;
    }();
    return byName.value(upperName);
}

} // namespace

// Category is initialised before the body runs, so it is ready for the addFunction calls. Each
// callback captures `this`, so the library object must exist for as long as the script can call
// its functions.
TfrxOriLib::TfrxOriLib(platform::script::Script &script)
    : Module(script)
    , Category(QStringLiteral("ORI функции"))
{
    // A type the script already knows keeps its existing declaration.
    for (const TypeDecl &t : kTypes)
        if (!script.isKnown(QString::fromLatin1(t.name)))
            script.declareType(QString::fromLatin1(t.name), t.kind);
    // "nil" is the integer 0 while "Null" is an empty Value, so the two are different values to a
    // script. As with the types, names already known are skipped.
    const std::pair<const char *, Value> constants[] = {
        {"True", Value(true)},
        {"False", Value(false)},
        {"nil", Value(qint64(0))},
        {"Null", Value()},
    };
    for (const auto &[name, value] : constants)
        if (!script.isKnown(QString::fromLatin1(name)))
            script.declareConstant(QString::fromLatin1(name), value);
    for (const Function &f : kFunctions)
        script.addFunction(
            QString::fromUtf8(f.declaration),
            [this](const QString &name, const std::vector<Value> &args) { return DispatchCall(name, args); }, Category);
}

// A name without a handler gives an empty Value and raises no error.
Value TfrxOriLib::DispatchCall(const QString &upperName, const std::vector<Value> &args)
{
    if (const Function *f = functionNamed(upperName))
        return f->run(*this, args);
    return Value();
}

void frxOriLibInitialization()
{
    // Every user of the report engine calls this; the library must still be there only once.
    static const bool registered = [] {
        // Runs inside the initialiser of a function-local static, which C++ executes once even if
        // several threads arrive together; later calls find it done.
        platform::script::registerModuleClass<TfrxOriLib>();
        return true;
    }();
    (void)registered;
}
