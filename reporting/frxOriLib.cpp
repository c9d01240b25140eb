#include "reporting/frxOriLib.h"

#include "data/Data4.h"
#include "platform/Errors.h"
#include "platform/script/Script.h"
#include "platform/system/DateValue.h"
#include "reporting/OriFunctions.h"

#include <QDateTime>

using platform::script::TypeKind;
using platform::script::Value;

namespace {

struct TypeDecl
{
    const char *name;
    TypeKind kind;
};

// "Array" and "Constructor" are words of our language, not names to declare; they are
// known to every script already.
const TypeDecl kTypes[] = {
    {"Byte", TypeKind::Integer},   {"Word", TypeKind::Integer},     {"Integer", TypeKind::Integer},
    {"Longint", TypeKind::Integer}, {"Cardinal", TypeKind::Integer}, {"TColor", TypeKind::Integer},
    {"Boolean", TypeKind::Bool},   {"Real", TypeKind::Real},        {"Single", TypeKind::Real},
    {"Double", TypeKind::Real},    {"Extended", TypeKind::Real},    {"Currency", TypeKind::Real},
    {"TDate", TypeKind::Real},     {"TTime", TypeKind::Real},       {"TDateTime", TypeKind::Real},
    {"Char", TypeKind::Char},      {"String", TypeKind::Text},      {"Variant", TypeKind::Variant},
    {"Pointer", TypeKind::Variant},
};

// ORDER ORI: registration order is the order the designer lists them in.
const char *const kDeclarations[] = {
    "Function DateWrite( e: Extended): String //Возвращает дату прописью",
    "Function SumWrite( Summ: Extended; ShowCent: Boolean): String //Возвращает сумму прописью",
    "Function LocateData( DataBaseName, FieldName, SeekedText: String): Boolean //Выполняет поиск строки в базе данных",
    "Function TxtToInt( Text: String): Integer //Преобразует текст в целое число",
    "Function TxtToFloat( Text: String; DefaultValue: Extended): Extended //Преобразует текст в число с плавающей запятой",
    "Function FilterData( DataBaseName, FilterText: String): Boolean //Фильтр базы данных",
    "Function QuerySQL( Text: String): Boolean //Выполнение SQL запроса для рабочих баз данных в DM4.QuerySQL",
    "Function RecordCount( DataBaseName: String): Integer //Возвращает количество записей в базе данных",
    "Function DataNext( DataBaseName: String): Boolean //Перемещение на следующую запись",
    "Function DataPrior( DataBaseName: String): Boolean //Перемещение на предшествующую запись",
    "Function DataEof( DataBaseName: String): Boolean //Признак перехода за последнюю запись",
    "Function DataBof( DataBaseName: String): Boolean //Признак перехода за первую запись",
    "Function DataFirst( DataBaseName: String): Boolean //Переход на первую запись",
    "Function DataLast( DataBaseName: String): Boolean //Переход на последнюю запись",
    "Function GetValue( DataBaseName, FieldName: String): Variant //Возвращает значение поля",
    "Procedure SetValue( DataBaseName, FieldName: String; Value: Variant) //Присваивает значение поля",
    "Function ShortFamily( Family: String): String //Возвращает инициалы и фамилию",
    "Function FamilyShort( Family: String): String //Возвращает фамилию и инициалы",
    "Function Evaluate( Name: String): Variant //Возвращает значение строки",
};

QVariant toVariant(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return QVariant();
    case Value::Kind::Bool: return v.flag();
    case Value::Kind::Int: return v.integer();
    case Value::Kind::Real: return v.real();
    case Value::Kind::Text: return v.text();
    case Value::Kind::Array: break;
    }
    throw platform::ConversionError(QStringLiteral("Масив не можна записати в поле"));
}

Value fromVariant(const QVariant &v)
{
    if (v.isNull())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return Value(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::QDate: return Value(platform::dateValue(v.toDate()));
    case QMetaType::QDateTime: return Value(platform::dateTimeValue(v.toDateTime()));
    default: return Value(v.toString());
    }
}

TDM4 &dm()
{
    if (!DM4)
        throw platform::DatabaseError(QStringLiteral("Модуль даних не створено"));
    return *DM4;
}

bool navigate(const std::vector<Value> &a, TDM4::Navigation how)
{
    return dm().NavigateDataset(a[0].toText(), how);
}

} // namespace

TfrxOriLib::TfrxOriLib(platform::script::Script &script)
    : Module(script), Category(QStringLiteral("ORI функции"))
{
    for (const TypeDecl &t : kTypes)
        if (!script.isKnown(QString::fromLatin1(t.name)))
            script.declareType(QString::fromLatin1(t.name), t.kind);
    const std::pair<const char *, Value> constants[] = {
        {"True", Value(true)}, {"False", Value(false)}, {"nil", Value(qint64(0))}, {"Null", Value()},
    };
    for (const auto &[name, value] : constants)
        if (!script.isKnown(QString::fromLatin1(name)))
            script.declareConstant(QString::fromLatin1(name), value);
    for (const char *declaration : kDeclarations)
        script.addFunction(QString::fromUtf8(declaration),
                           [this](const QString &name, const std::vector<Value> &args) { return DispatchCall(name, args); },
                           Category);
}

Value TfrxOriLib::DispatchCall(const QString &upperName, const std::vector<Value> &a)
{
    using Nav = TDM4::Navigation;
    struct Row
    {
        const char *name;
        Value (*run)(TfrxOriLib &, const std::vector<Value> &);
    };
    // ORDER ORI
    static const Row rows[] = {
        {"DATEWRITE", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(DateToWords(a[0].toReal())); }},
        {"SUMWRITE", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(AmountToWords(a[0].toReal(), a[1].toBool())); }},
        {"LOCATEDATA", [](TfrxOriLib &, const std::vector<Value> &a) {
             return Value(dm().LocateDatasetRecord(a[0].toText(), a[1].toText(), toVariant(a[2])));
         }},
        {"TXTTOINT", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(TextToInt(a[0].toText())); }},
        {"TXTTOFLOAT", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(TextToFloat(a[0].toText(), a[1].toReal())); }},
        {"FILTERDATA", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(dm().FilterDataset(a[0].toText(), a[1].toText())); }},
        {"QUERYSQL", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(dm().OpenQuerySQL(a[0].toText())); }},
        {"RECORDCOUNT", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(dm().DatasetRecordCount(a[0].toText())); }},
        {"DATANEXT", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(navigate(a, Nav::Next)); }},
        {"DATAPRIOR", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(navigate(a, Nav::Prior)); }},
        {"DATAEOF", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(navigate(a, Nav::Eof)); }},
        {"DATABOF", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(navigate(a, Nav::Bof)); }},
        {"DATAFIRST", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(navigate(a, Nav::First)); }},
        {"DATALAST", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(navigate(a, Nav::Last)); }},
        {"GETVALUE", [](TfrxOriLib &, const std::vector<Value> &a) {
             return fromVariant(dm().GetDatasetValue(a[0].toText(), a[1].toText()));
         }},
        {"SETVALUE", [](TfrxOriLib &, const std::vector<Value> &a) {
             dm().SetDatasetValue(a[0].toText(), a[1].toText(), toVariant(a[2]));
             return Value();
         }},
        {"SHORTFAMILY", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(ShortenPersonName(a[0].toText(), false)); }},
        {"FAMILYSHORT", [](TfrxOriLib &, const std::vector<Value> &a) { return Value(ShortenPersonName(a[0].toText(), true)); }},
        {"EVALUATE", [](TfrxOriLib &lib, const std::vector<Value> &a) {
             std::unique_ptr<platform::script::Expression> e;
             try {
                 e = lib.script().compileExpression(a[0].toText());
             } catch (const platform::ScriptError &error) {
                 return Value(error.message());
             }
             return lib.script().evaluate(*e);
         }},
    };
    for (const Row &row : rows)
        if (upperName == QLatin1String(row.name))
            return row.run(*this, a);
    return Value();
}

void frxOriLibInitialization()
{
    // Every user of the report engine calls this; the library must still be there only once.
    static const bool registered = [] {
        platform::script::registerModuleClass<TfrxOriLib>();
        return true;
    }();
    (void)registered;
}
