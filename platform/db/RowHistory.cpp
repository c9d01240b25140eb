/*
 * Describes a history table and builds the SQL text that tells which fields of a watched row
 * changed. table() derives the layout from the watched table's key and label field, and
 * changedFieldsExpression joins one piece for each watched field, leaving to ChangeSql what stores
 * write differently. The result is meant for a trigger, where OLD and NEW exist.
 */
#include "platform/db/RowHistory.h"

#include "platform/db/Connection.h"

namespace platform {

TableDef RowHistory::table() const
{
    const FieldDef key = watched.fields.first();
    const FieldDef *label = watched.field(labelField);
    // The watched key is a plain Integer here, since many history rows carry the same one; only
    // the history's own key is AutoInc.
    return {name,
            {{QStringLiteral("ID_") + name, FieldType::AutoInc, 0},
             {QStringLiteral("Stamp"), FieldType::DateTime, 0},
             {QStringLiteral("UserName"), FieldType::Text, 100},
             {QStringLiteral("Host"), FieldType::Text, 100},
             {key.name, FieldType::Integer, 0},
             {labelField, label ? label->type : FieldType::Text, label ? label->size : 100},
             {QStringLiteral("Action"), FieldType::Text, 20},
             {QStringLiteral("Fields"), FieldType::Memo, 0}},
            true,
            {{key.name}}};
}

QString sqlLiteral(const QString &text)
{
    // The text is copied first because replace works in place. An apostrophe is doubled: п'ять
    // becomes 'п''ять'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString changedFieldsExpression(const Connection &store, const RowHistory &history, const ChangeSql &sql)
{
    // A text of 60 characters shows whole, one of 61 shows its first 60 and "…". For NULL the
    // comparison is not true, so ELSE gives an empty text.
    const QString cut =
        QStringLiteral("CASE WHEN length(%1) > %2 THEN substr(%1, 1, %2) || '…' ELSE coalesce(%1, '') END");
    QStringList parts;
    for (const FieldDef &f : history.watched.fields) {
        const QString oldValue = QStringLiteral("OLD.") + store.quoted(f.name);
        const QString newValue = QStringLiteral("NEW.") + store.quoted(f.name);
        const QString caption = history.captions.value(f.name, f.name);
        QString shown;
        switch (f.type) {
        case FieldType::Memo: shown = sqlLiteral(caption + QStringLiteral("; ")); break;
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::AutoInc:
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Text:
        case FieldType::Variant: {
            // Each branch turns NULL into an empty text: in SQL a NULL joined by || would make the
            // whole description NULL.
            const auto text = [&](const QString &value) {
                if (f.type == FieldType::Float)
                    return QStringLiteral("coalesce(%1, '')").arg(sql.floatText(value));
                if (f.type == FieldType::Text)
                    return cut.arg(value).arg(kShownTextLength);
                return QStringLiteral("coalesce(CAST(%1 AS TEXT), '')").arg(value);
            };
            shown = QStringLiteral("%1 || %2 || ' -> ' || %3 || '; '")
                        .arg(sqlLiteral(caption + QStringLiteral(": ")), text(oldValue), text(newValue));
            break;
        }
        }
        // An unchanged field adds an empty text, so a Cost going from 5 to 7 alone gives "Cost: 5
        // -> 7; ". The SQLite update trigger cuts the last two characters and writes no row when
        // nothing is left.
        parts << QStringLiteral("CASE WHEN %1 THEN %2 ELSE '' END").arg(sql.differs(oldValue, newValue), shown);
    }
    return parts.join(QStringLiteral(" || "));
}

} // namespace platform
