// Golden folders: each case under tests/report holds data.sql (rows for the working folder's
// tables), template.fr3, optionally current (the key of the estimate selected in the
// register) and expected.txt, the prepared pages as text. A mismatch leaves actual.txt
// beside the build's copy of the case to compare.

#include "platform/report/TemplateFile.h"
#include "tests/support/ReportFixture.h"

#include <QDir>

namespace {

QString number(double mm) { return QString::number(mm, 'f', 1); }

// Every page and its items top to bottom as "top left kind: text".
QString dump(const platform::report::PreparedReport &prepared)
{
    using platform::report::ObjectKind;
    QString out;
    for (std::size_t p = 0; p < prepared.pages.size(); ++p) {
        const auto &page = prepared.pages[p];
        out += QStringLiteral("page %1 %2x%3\n").arg(p + 1).arg(number(page.width), number(page.height));
        for (const auto &item : page.items) {
            static const char *kinds[] = {"text", "line", "rect", "picture"};
            out += QStringLiteral("  %1 %2 %3x%4 %5")
                       .arg(number(item.rect.top()), number(item.rect.left()), number(item.rect.width()),
                            number(item.rect.height()), QLatin1String(kinds[int(item.kind)]));
            if (item.kind == ObjectKind::Text)
                out += QStringLiteral(": ") + item.text;
            out += QLatin1Char('\n');
        }
    }
    return out;
}

QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ReportGolden : public ReportFixture, public ::testing::WithParamInterface<QString>
{};

TEST_P(ReportGolden, PreparesAsExpected)
{
    const QDir folder(QStringLiteral(VARNELA_REPORT_CASES) + QLatin1Char('/') + GetParam());
    load(folder.filePath(QStringLiteral("data.sql")));
    const QString current = read(folder.filePath(QStringLiteral("current"))).trimmed();
    if (!current.isEmpty()) {
        ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), current.toInt()));
    }
    report.setTemplate(platform::report::readTemplateFile(folder.filePath(QStringLiteral("template.fr3"))));
    const int selected = dm.TbCost.recNo();

    const QString actual = dump(report.prepare());
    const QString expected = read(folder.filePath(QStringLiteral("expected.txt")));
    if (actual != expected) {
        const QString out = QDir::current().filePath(GetParam() + QStringLiteral(".actual.txt"));
        QFile file(out);
        if (file.open(QIODevice::WriteOnly))
            file.write(actual.toUtf8());
        ADD_FAILURE() << "prepared pages differ; see " << out.toStdString();
    }
    EXPECT_EQ(dm.TbCost.recNo(), selected) << "the register's cursor was left elsewhere";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportGolden, ::testing::ValuesIn([] {
        const QStringList names =
            QDir(QStringLiteral(VARNELA_REPORT_CASES)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return std::vector<QString>(names.begin(), names.end());
    }()),
    [](const auto &info) { return QString(info.param).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString(); });

} // namespace
