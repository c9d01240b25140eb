/*
 * Turns template text into script terms. splitText cuts a text into literal parts and bracketed
 * expressions, and translate rewrites an expression: fields and variables become script terms,
 * while each aggregate call over a data band goes into the caller's vector and leaves only its
 * index behind. Both find matching brackets with closing(), which ignores brackets inside single
 * quotes.
 */
#include "platform/report/TemplateExpression.h"

#include <QRegularExpression>

namespace platform::report {

namespace {

// Where the bracket opened at `open` closes, quotes respected; -1 when it does not.
qsizetype closing(const QString &text, qsizetype open, QChar up, QChar down)
{
    // Depth rises on the opening bracket itself, so it returns to 0 only at that bracket's
    // partner.
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == up)
            ++depth;
        else if (!quoted && c == down && --depth == 0)
            return i;
    }
    return -1;
}

// The arguments of a call, split at the commas outside brackets and quotes.
QStringList arguments(const QString &inside)
{
    QStringList out;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const QChar c = inside[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            out << inside.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // The last argument has no comma after it. Empty input yields one empty string, so args.last()
    // in translate is valid even for a call without arguments.
    out << inside.mid(start).trimmed();
    return out;
}

const std::pair<const char *, Aggregate::Function> kFunctions[] = {
    {"SUM", Aggregate::Sum}, {"COUNT", Aggregate::Count}, {"MIN", Aggregate::Min},
    {"MAX", Aggregate::Max}, {"AVG", Aggregate::Avg},
};

} // namespace

QList<TextPart> splitText(const QString &text)
{
    QList<TextPart> parts;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        const qsizetype close = open < 0 ? -1 : closing(text, open, QLatin1Char('['), QLatin1Char(']'));
        // An unclosed bracket starts no expression: the rest of the text, bracket included, stays
        // literal.
        if (close < 0) {
            parts << TextPart{false, text.mid(from)};
            break;
        }
        if (open > from)
            parts << TextPart{false, text.mid(from, open - from)};
        parts << TextPart{true, text.mid(open + 1, close - open - 1)};
        from = close + 1;
    }
    return parts;
}

QString TemplateExpression::translate(const QString &expression, std::vector<Aggregate> &aggregates) const
{
    static const QRegularExpression field(QStringLiteral(R"re(<([A-Za-z_]\w*)\."([^"]*)">)re"));
    static const QRegularExpression variable(QStringLiteral(R"re(<([A-Za-z_]\w*)>)re"));
    static const QRegularExpression call(QStringLiteral(R"re(\b(SUM|COUNT|MIN|MAX|AVG)\s*\()re"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out = expression;
    // Done before calls are split: a comma or bracket in a field name then sits inside single
    // quotes, where closing() and arguments() skip it.
    out.replace(field, QStringLiteral("ReportField('\\1', '\\2')"));
    out.replace(variable, QStringLiteral("\\1"));

    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = call.match(out, from);
        if (!m.hasMatch())
            break;
        const qsizetype open = m.capturedEnd() - 1;
        const qsizetype close = closing(out, open, QLatin1Char('('), QLatin1Char(')'));
        if (close < 0)
            break;
        const QStringList args = arguments(out.mid(open + 1, close - open - 1));
        // Not an aggregate, so the search resumes just inside the bracket and still finds one
        // nested in the arguments.
        if (!m_dataBands.contains(args.last().toLower())) {
            from = m.capturedEnd();
            continue;
        }
        Aggregate a;
        for (const auto &[name, function] : kFunctions)
            if (m.captured(1).toUpper() == QLatin1String(name))
                a.function = function;
        a.band = args.last();
        // Nested aggregates are appended during this call, before their parent, so an inner one
        // gets index 0 and the outer one index 1. COUNT(Band) has a single argument and keeps an
        // empty expression.
        if (args.size() > 1)
            a.expression = translate(args.first(), aggregates);
        aggregates.push_back(a);
        const QString replacement = QStringLiteral("ReportAggregate(%1)").arg(aggregates.size() - 1);
        out.replace(m.capturedStart(), close + 1 - m.capturedStart(), replacement);
        // Continues after the inserted text, whose length differs from that of the call it
        // replaced.
        from = m.capturedStart() + replacement.size();
    }
    return out;
}

} // namespace platform::report
