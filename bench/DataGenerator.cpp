/*
 * Fills a folder's register with made-up data drawn from a fixed random seed. The price collection
 * goes in first, then the estimates, whose sections refer to collection rows by number, so both
 * halves rely on the same count of top rows. Keys are counted here rather than read back, which
 * lets child rows name their parents at once. The full-size folder is generated on first request
 * and then shared by later callers.
 */
#include "bench/DataGenerator.h"

#include "bench/Inserter.h"
#include "data/Schema.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

#include <random>

using platform::Connection;

namespace {

const QStringList kSurnames = {
    QStringLiteral("Коваленко"), QStringLiteral("Шевченко"), QStringLiteral("Бондаренко"), QStringLiteral("Ткаченко"),
    QStringLiteral("Кравченко"), QStringLiteral("Олійник"),  QStringLiteral("Мельник"),    QStringLiteral("Іваненко"),
    QStringLiteral("Ґудзь"),     QStringLiteral("Єременко"),
};
const QStringList kWorks = {
    QStringLiteral("Технічна документація із землеустрою"),
    QStringLiteral("Проект землеустрою щодо відведення"),
    QStringLiteral("Топографо-геодезичне знімання"),
    QStringLiteral("Встановлення меж земельної ділянки в натурі"),
};
const QStringList kStreets = {
    QStringLiteral("вул. Шевченка"),
    QStringLiteral("вул. Лесі Українки"),
    QStringLiteral("просп. Незалежності"),
    QStringLiteral("вул. Садова"),
};

} // namespace

void generateWorkingFolder(const QString &folder, const GeneratedScale &scale)
{
    platform::Database db(folder + QStringLiteral("/smeta.sqlite"), varnelaSchema());
    Connection &c = db.connection();
    // The fixed seed makes runs of one build draw the same values, which keeps timings comparable.
    // One generator serves all draws, so adding or moving a draw changes the values after it.
    std::mt19937 random(20261215);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const QVariant none;

    // Clearing and filling share one transaction. SQLite would otherwise commit after each insert,
    // and the default scale makes 500,000 sections, 1,500,000 parameter rows and 2,000,000 value
    // lines.
    platform::Transaction transaction(c);
    // The keys below start at 1 again, so rows from an earlier filling must go first.
    for (const platform::TableDef &t : db.schema().tables)
        c.execute(QStringLiteral("DELETE FROM \"%1\"").arg(t.name));

    Inserter(c, QStringLiteral("Service"), 5)
        .row({1, QStringLiteral("Збірник цін на топографо-геодезичні та землевпорядні роботи"), QDate(2006, 1, 1), none,
              none});
    for (int t = 1; t <= 16; ++t)
        Inserter(c, QStringLiteral("TypeParameter"), 3).row({t, QStringLiteral("Параметр %1").arg(t), t - 1});

    Inserter lists(c, QStringLiteral("ServiceList"), 11);
    Inserter tables(c, QStringLiteral("ServiceTbl"), 13);
    Inserter params(c, QStringLiteral("ServiceParam"), 8);
    Inserter notes(c, QStringLiteral("ServiceNote"), 15);
    Inserter cats(c, QStringLiteral("ServiceCat"), 6);
    int tableKey = 0, paramKey = 0, noteKey = 0, catKey = 0;
    // One row in fifty is a top row, with at least one at tiny scales: 5000 rows give 100,
    // numbered 1 to 100.
    const int sections = std::max(1, scale.collectionRows / 50);
    for (int id = 1; id <= scale.collectionRows; ++id) {
        const bool top = id <= sections;
        // Children go round the top rows in turn: with 100 of them, row 250 falls under 1 + 249 %
        // 100 = 50 and takes position 250 / 100 = 2.
        const QVariant parent = top ? none : QVariant(1 + (id - 1) % sections);
        lists.row({id, 1, parent, id % 7 == 0 ? 1 : 0, top ? id : id / sections, QStringLiteral("Табл. %1").arg(id),
                   QString::number(id % 40), QStringLiteral("Роботи розділу %1").arg(id), none, none, none});
        if (top)
            continue;
        for (int r = 1; r <= 6; ++r)
            tables.row({++tableKey, id, r, 1 + r % 5, double(r * 500), double(r - 1) * 10, double(r) * 10,
                        real(100, 5000), real(50, 2000), real(1, 30), real(1, 30), none, none});
        for (int p = 1; p <= 3; ++p)
            params.row({++paramKey, id, p, p - 1, p, QStringLiteral("Параметр %1").arg(p), none, none});
        for (int n = 1; n <= 2; ++n)
            notes.row({++noteKey, id, n, QStringLiteral("Примітка %1").arg(n), QStringLiteral("1+0.05*n"), 4 + n, n % 3,
                       n % 8, QStringLiteral("Умова %1").arg(n), 1.1, none, none, 1.0, 5.0, 0.0});
        cats.row({++catKey, id, 1, QStringLiteral("I категорія складності"), none, none});
    }

    Inserter costs(c, QStringLiteral("Cost"), 17);
    Inserter links(c, QStringLiteral("CostLnk"), 9);
    Inserter costParams(c, QStringLiteral("CostParam"), 6);
    Inserter values(c, QStringLiteral("CostValue"), 15);
    const QDate start(2006, 1, 1);
    int linkKey = 0;
    for (int id = 1; id <= scale.estimates; ++id) {
        const double sum = real(1000, 90000);
        costs.row({id, QStringLiteral("%1/%2").arg(id).arg(2006 + id % 20), start.addDays(pick(7300)),
                   kSurnames[pick(int(kSurnames.size()))] + QStringLiteral(" І. П."), kWorks[pick(int(kWorks.size()))],
                   kStreets[pick(int(kStreets.size()))] + QStringLiteral(", %1").arg(1 + pick(120)), real(100, 200000),
                   sum / 6, sum, id % 3 == 0 ? QVariant(sum * 0.9) : none, none, none, none, real(40, 4000),
                   1 + pick(3), 4 + pick(20), 0.0});
        for (int s = 1; s <= scale.sectionsPerEstimate; ++s) {
            // Picks past the top rows, which were given no rates, parameters or notes: by default
            // 101 to 5000.
            const int row = sections + 1 + pick(std::max(1, scale.collectionRows - sections));
            links.row({++linkKey, id, s, 1, row, 0, QStringLiteral("Роботи розділу %1").arg(row), none, none});
            // Nothing here refers to parameter rows or value lines by key, so null is passed
            // instead of a counted one.
            for (int p = 1; p <= scale.paramsPerSection; ++p)
                costParams.row({none, linkKey, p, p, QStringLiteral("Параметр %1").arg(p), double(1 + pick(5))});
            for (int v = 0; v < scale.valuesPerSection; ++v)
                values.row({none, linkKey, v == 0 ? 0 : 1, v == 0 ? 0 : v % 3, v == 0 ? row : 0, v,
                            QStringLiteral("Табл. %1").arg(row), real(100, 5000), real(50, 2000), real(1, 30),
                            real(1, 30), QStringLiteral("1+0.05*2"), 1.1, 1.0, 1.0});
        }
    }
    transaction.commit();
}

const QString &generatedRegisterFolder()
{
    // Static because QTemporaryDir deletes its folder when destroyed, which must wait until the
    // process ends.
    static QTemporaryDir dir;
    // The initialiser runs once, even when several threads call. If the generator throws, path
    // stays uninitialised and the next call tries again.
    static const QString path = [] {
        generateWorkingFolder(dir.path(), GeneratedScale{});
        return dir.path();
    }();
    return path;
}
