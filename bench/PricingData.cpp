/*
 * Fills a register for pricing runs with values computed from loop counters instead of drawn at
 * random. For each section it writes a collection row with its parameters, rates and notes, then
 * the section that uses that row. Keys run on across the estimates, so no two sections share a
 * collection row.
 */
#include "bench/PricingData.h"

#include "bench/Inserter.h"
#include "data/Schema.h"
#include "platform/db/Database.h"

namespace {

constexpr int kKinds = 5; // one per selection role below
constexpr int kRoles[kKinds] = {0, 1, 2, 4, 5};
constexpr int kNotes = 12;

} // namespace

// Clears nothing first and numbers its keys from 1, so the folder's tables have to be empty.
void generatePricingFolder(const QString &folder, const std::vector<int> &sectionCounts)
{
    platform::Database db(folder + QStringLiteral("/smeta.sqlite"), varnelaSchema());
    platform::Connection &c = db.connection();
    const QVariant none;
    platform::Transaction transaction(c);

    Inserter(c, QStringLiteral("Service"), 5).row({1, QStringLiteral("Збірник"), none, none, none});
    Inserter kinds(c, QStringLiteral("TypeParameter"), 3);
    for (int k = 1; k <= kKinds; ++k)
        kinds.row({k, QStringLiteral("Параметр %1").arg(k), 0});

    Inserter lists(c, QStringLiteral("ServiceList"), 11);
    Inserter params(c, QStringLiteral("ServiceParam"), 8);
    Inserter rates(c, QStringLiteral("ServiceTbl"), 13);
    Inserter notes(c, QStringLiteral("ServiceNote"), 15);
    Inserter costs(c, QStringLiteral("Cost"), 17);
    Inserter sections(c, QStringLiteral("CostLnk"), 9);
    Inserter costParams(c, QStringLiteral("CostParam"), 6);
    int row = 0, paramKey = 0, rateKey = 0, noteKey = 0, sectionKey = 0;
    // The size doubles as the estimate's key, so a size may be listed only once.
    for (const int count : sectionCounts) {
        costs.row({count, QString::number(count), none, none, none, none, 10000.0, none, none, none, none, none, none,
                   400.0, 1, 10, none});
        for (int s = 1; s <= count; ++s) {
            ++row;
            lists.row({row, 1, none, 0, s, QStringLiteral("Табл. %1").arg(row), none,
                       QStringLiteral("Роботи %1").arg(row), none, none, none});
            for (int k = 1; k <= kKinds; ++k)
                params.row({++paramKey, row, k, kRoles[k - 1], k, QStringLiteral("Параметр %1").arg(k), none, none});
            // 4 categories x 2 values of parameter 1 x 5 ranges of parameter 2.
            int number = 0;
            // The running number sets the prices: category 2, value 500 and range 3 give number
            // 19, hence the span 30 to 40 with 1900 and 950.
            for (int category = 1; category <= 4; ++category)
                for (const double p1 : {0.0, 500.0})
                    for (int range = 0; range < 5; ++range)
                        rates.row({++rateKey, row, ++number, category, p1, range * 10.0, range * 10.0 + 10,
                                   100.0 * number, 50.0 * number, 1.5, 0.5, none, none});
            // The remainder keeps the parameter within 1 to 5: note 4 gives 5, note 5 gives 1.
            for (int n = 1; n <= kNotes; ++n)
                notes.row({++noteKey, row, n, QStringLiteral("Примітка %1").arg(n), QStringLiteral("1+0,05*n"),
                           1 + n % kKinds, n % 3, n % 8, QStringLiteral("Умова %1").arg(n), 1.1, none, none,
                           double(n % 4), 40.0, 1.0});
            ++sectionKey;
            sections.row({sectionKey, count, s, 1, row, 0, QStringLiteral("Роботи %1").arg(row), none, none});
            // The first three values stay inside the rate grid: 1 to 4, 0 or 500, and 0 to 49.
            // Section 7 gets 4, 500 and 7, which meet rate 36 of its row.
            const double values[kKinds] = {double(1 + s % 4), s % 2 ? 500.0 : 0.0, double(s % 50), 1.2, 1.1};
            for (int k = 1; k <= kKinds; ++k)
                costParams.row({none, sectionKey, k, k, QStringLiteral("Параметр %1").arg(k), values[k - 1]});
        }
    }
    transaction.commit();
}
