// Copying an estimate: every row of the copy is the original's but for keys, number and date.

#include "data/EstimateCopy.h"
#include "platform/Errors.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlRows.h"

namespace {

class EstimateCopy : public DataModuleFixture
{
protected:
    // Estimate 1 has two sections with parameters and value lines, every field filled;
    // estimate 2, created last, numbers the next one.
    void SetUp() override
    {
        sql(QStringLiteral("INSERT INTO Cost VALUES (1, '14/2026', '2026-03-02', 'Петренко Іван', 'Інвентаризація', "
                           "'вул. Шкільна, 3', "
                           "1250.5, 200, 1000, 1200, 'примітка', '2026-03-02 09:00:00.000', '2026-03-03 10:00:00.000', "
                           "140.2, 2, 9, 15)"));
        sql(QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (2, '15/2026')"));
        sql(QStringLiteral("INSERT INTO CostLnk VALUES (10, 1, 1, 3, 30, 0, 'Перший', 'н1', 700), "
                           "(11, 1, 2, 3, 31, 1, 'Другий', NULL, 300), (12, 2, 1, 3, 30, 0, 'Чужий', NULL, 5)"));
        sql(QStringLiteral("INSERT INTO CostParam VALUES (100, 10, 1, 1, 'Категорія', 2), (101, 10, 7, 11, 'Масштаб', "
                           "500), (102, 11, 1, 1, 'Категорія', 3), (103, 12, 1, 1, 'Чужий', 1)"));
        sql(QStringLiteral("INSERT INTO CostValue VALUES (200, 10, 0, 0, 55, 0, 'Табл. 5', 10.5, 20.25, 1, 2, NULL, "
                           "NULL, 1, 1), (201, 10, 1, 1, 0, 7, 'Прим. 2', 0, 0, 0, 0, '1,2*n', 1.2, 0, 0), "
                           "(202, 11, 0, 0, 56, 0, 'Табл. 6', 3, 4, 0.5, 0.5, NULL, NULL, 2, 2)"));
        dm.TbCost.refresh();
    }

    // Every field of an estimate's rows but the keys and what a copy gives anew; sections,
    // parameters and value lines follow their section's number.
    QStringList rowsOf(int idCost)
    {
        platform::Connection &c = dm.database().connection();
        const auto columns = [&](const char *table, const QString &prefix, const QStringList &skipped) {
            QStringList names;
            for (const platform::FieldDef &f : dm.database().table(QString::fromLatin1(table))->fields) {
                if (!skipped.contains(f.name))
                    names << prefix + QLatin1Char('"') + f.name + QLatin1Char('"');
            }
            return names.join(QLatin1Char(','));
        };
        const QString id = QString::number(idCost);
        QStringList rows = sqlRows(c,
                                   QStringLiteral("SELECT %1 FROM Cost WHERE ID_Cost = %2")
                                       .arg(columns("Cost", {}, {"ID_Cost", "Cost_Number", "Cost_Date"}), id));
        rows << sqlRows(c,
                        QStringLiteral("SELECT %1 FROM CostLnk WHERE ID_Cost = %2 ORDER BY Number")
                            .arg(columns("CostLnk", {}, {"ID_CostLnk", "ID_Cost"}), id));
        for (const char *detail : {"CostParam", "CostValue"}) {
            const QString key = QStringLiteral("ID_") + QString::fromLatin1(detail);
            rows << sqlRows(c,
                            QStringLiteral("SELECT l.Number, %1 FROM %2 d JOIN CostLnk l ON l.ID_CostLnk = "
                                           "d.ID_CostLnk WHERE l.ID_Cost = %3 ORDER BY l.Number, d.%4")
                                .arg(columns(detail, QStringLiteral("d."), {key, QStringLiteral("ID_CostLnk")}),
                                     QString::fromLatin1(detail), id, key));
        }
        return rows;
    }
};

} // namespace

TEST_F(EstimateCopy, CopyHoldsEveryRowOfTheOriginalWithTheNextNumberAndToday)
{
    const QStringList original = rowsOf(1);
    const int copy = copyEstimate(dm, 1);
    EXPECT_EQ(copy, 3);
    EXPECT_EQ(rowsOf(copy), original);
    EXPECT_EQ(original.size(), 1 + 2 + 3 + 3);
    EXPECT_EQ(rowsOf(1), original);
    EXPECT_EQ(sqlRows(dm.database().connection(),
                      QStringLiteral("SELECT Cost_Number, Cost_Date FROM Cost WHERE ID_Cost = 3")),
              QStringList{QStringLiteral("16/2026|2026-12-15")});
    // New keys for every copied row, the originals' rows left as they were.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostLnk")).toInt(), 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT ID_CostLnk) FROM CostParam")).toInt(), 5);
}

TEST_F(EstimateCopy, AnEstimateThatIsNotThereLeavesNothingBehind)
{
    EXPECT_THROW(copyEstimate(dm, 99), platform::Error);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 2);
    // The failed copy took no key with it.
    EXPECT_EQ(copyEstimate(dm, 2), 3);
}
