/*
 * Checks the data module against a database: the order its datasets open in, and how details and
 * views follow their master rows. Rows arrive through the datasets or as plain SQL from the
 * fixture; SQL goes past the datasets, so a test then refreshes or reopens the dataset concerned
 * or its master. A detail's range comes from its master's current row, so the master has to be
 * read first.
 */
#include "platform/Errors.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/QtPrinters.h"

using namespace platform;

using DataModuleTest = DataModuleFixture;

TEST_F(DataModuleTest, OpensMastersBeforeDetailsUnderTheirLogNames)
{
    TDM4 other(dir.path());
    QStringList groups;
    other.openDatasets([&](const QString &group) {
        // Each group is named before anything of it opens.
        if (group == QLatin1String("Cost")) {
            EXPECT_FALSE(other.TbCost.isActive());
        }
        groups << group;
    });
    EXPECT_EQ(
        groups,
        (QStringList{"Service", "ServiceLst", "ServiceLnk", "SrvCat", "SrvParam", "SrvTable", "SrvNote", "ListService",
                     "ListServiceLnk", "TypeParameter", "Cost", "CostLnk", "CostParam", "CostValue"}));
    // openDatasets leaves these closed, so code that needs one has to open it itself, as the
    // template line test does with TbServiceList.
    QStringList closed;
    for (Dataset *d : other.datasets()) {
        if (!d->isActive())
            closed << d->name();
    }
    EXPECT_EQ(closed, (QStringList{"TbServiceList", "TbSrvKof", "QuerySQL"}));
    EXPECT_EQ(DM4, &other);
}

TEST_F(DataModuleTest, SectionViewShowsTopLevelRowsOnly)
{
    // Row 2 has ID_ServiceLnk 1, which makes it a child of row 1; rows 1 and 3 have NULL there and
    // are top level. Row 3, with Number 1, comes ahead of row 1, with Number 2.
    sql(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')"));
    sql(QStringLiteral("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Number, Name) "
                       "VALUES (1, 1, NULL, 2, 'Розділ'), (2, 1, 1, 1, 'Підрозділ'), (3, 1, NULL, 1, 'Перший')"));
    dm.TbService.refresh();
    dm.TbServiceLst.refresh();
    ASSERT_EQ(dm.TbServiceLst.recordCount(), 2);
    EXPECT_EQ(dm.TbServiceLst.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Перший"));
    EXPECT_EQ(dm.TbServiceLst.fieldByName(QStringLiteral("Number")).displayText(), QStringLiteral("001"));

    // The subsection view follows its parameter; 0 or a row without children shows nothing.
    for (const auto &[parent, count] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{3, 0}}) {
        // Closed before its parameter changes and opened again after, so each pass reads with the
        // new value. Parent 1 finds row 2.
        dm.TbServiceLnk.close();
        dm.TbServiceLnk.setParamValue(QStringLiteral("idServiceList"), parent);
        dm.TbServiceLnk.open();
        EXPECT_EQ(dm.TbServiceLnk.recordCount(), count) << parent;
    }
}

TEST_F(DataModuleTest, EstimateDetailsFollowTheRegister)
{
    for (const char *number : {"1", "2"}) {
        dm.TbCost.append();
        dm.TbCost.fieldByName(QStringLiteral("Cost_Number")).setValue(QString::fromLatin1(number));
        dm.TbCost.post();
    }
    EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger(), 2);

    // ID_Cost is not set by hand; it comes from the current estimate, 2. The refused write to the
    // key leaves the edit open, so cancel has to end it.
    dm.TbCostLnk.append();
    dm.TbCostLnk.post();
    EXPECT_EQ(dm.TbCostLnk.fieldByName(QStringLiteral("ID_Cost")).asInteger(), 2);
    dm.TbCostLnk.edit();
    EXPECT_THROW(dm.TbCostLnk.fieldByName(QStringLiteral("ID_CostLnk")).setValue(5), DatabaseError);
    dm.TbCostLnk.cancel();

    // A parameter row added while a section is current belongs to it, and reads 0 while empty.
    dm.TbCostParam.append();
    dm.TbCostParam.post();
    EXPECT_EQ(dm.TbCostParam.fieldByName(QStringLiteral("ID_CostLnk")).asInteger(),
              dm.TbCostLnk.fieldByName(QStringLiteral("ID_CostLnk")).asInteger());
    EXPECT_EQ(dm.TbCostParam.fieldByName(QStringLiteral("PValue")).asFloat(), 0.0);

    // Estimate 1 has no sections, so the move reaches two levels down: TbCostLnk empties, and
    // TbCostParam with it, having no master row left.
    dm.TbCost.first();
    EXPECT_TRUE(dm.TbCostLnk.isEmpty());
    EXPECT_TRUE(dm.TbCostParam.isEmpty());
    dm.TbCost.last();
    EXPECT_EQ(dm.TbCostParam.recordCount(), 1);

    // The store numbers estimates upwards and never hands out a deleted number again.
    dm.TbCost.deleteRecord();
    // Keys 1 and 2 were given out and 2 is gone, so 3 is next. Counting on from the highest
    // remaining key would give 2 again.
    dm.TbCost.append();
    dm.TbCost.post();
    EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger(), 3);
}

TEST_F(DataModuleTest, TableNamesMatchWithoutLetterCase)
{
    sql(QStringLiteral("INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number) VALUES (1, 1, 1)"));
    dm.TsServiceLst.close();
    sql(QStringLiteral("INSERT INTO ServiceList (ID_ServiceList, ID_Service) VALUES (1, 1)"));
    dm.TsServiceLst.open();
    // "ServiceNote.DB" and "ServiceNote.db" are one table.
    EXPECT_EQ(dm.TsSrvNote.recordCount(), 1);
    dm.TbServiceLnk.close();
    // Selects a section by its own key instead of its parent's, so section 1 itself becomes the
    // master row for TbSrvNote although it has no subsections.
    dm.TbServiceLnk.setSql(QStringLiteral("Select * From ServiceList Where ID_ServiceList=:idServiceList"));
    dm.TbServiceLnk.open();
    EXPECT_EQ(dm.TbSrvNote.recordCount(), 1);
    EXPECT_EQ(dm.TbSrvNote.fieldByName(QStringLiteral("ValueFrom")).asFloat(), 0.0);
}

TEST_F(DataModuleTest, WholeCollectionFollowsTheTemplateLine)
{
    sql(QStringLiteral(
        "INSERT INTO ServiceList (ID_ServiceList, ID_Service, Number, Small, \"Table\") "
        "VALUES (1, 1, 2, 'б', 'T1'), (2, 1, 1, 'б', 'T2'), (3, 1, 1, 'а', 'T3'), (4, 2, 1, 'а', 'T4')"));
    dm.TbServiceList.open();
    EXPECT_TRUE(dm.TbServiceList.isEmpty()); // no template line yet
    EXPECT_EQ(dm.TbServiceList.findField(QStringLiteral("Table")), nullptr);
    EXPECT_EQ(dm.TbServiceList.findField(QStringLiteral("ID_ServiceType")), nullptr);

    sql(QStringLiteral("INSERT INTO ListService (Name) VALUES ('Шаблон')"));
    dm.TbListService.refresh();
    int afterScroll = 0;
    dm.TbServiceList.afterScroll = [&](Dataset &) { ++afterScroll; };
    dm.TbListServiceLnk.append();
    EXPECT_EQ(dm.TbListServiceLnk.fieldByName(QStringLiteral("ID_ListService")).asInteger(), 1);
    // Picks the collection for the template line; posting the line is what makes TbServiceList
    // read that collection.
    dm.TbListServiceLnk.fieldByName(QStringLiteral("ID_Service")).setValue(1);
    dm.TbListServiceLnk.post();

    // Ordered by Small, then Number; the collection is the line's.
    QList<int> keys;
    for (dm.TbServiceList.first(); !dm.TbServiceList.eof(); dm.TbServiceList.next())
        keys << dm.TbServiceList.fieldByName(QStringLiteral("ID_ServiceList")).asInteger();
    // Row 3 has Small 'а' and comes first; rows 2 and 1 share 'б', so Number decides, 1 before 2.
    // Row 4 is in collection 2.
    EXPECT_EQ(keys, (QList<int>{3, 2, 1}));
    EXPECT_GT(afterScroll, 0);
    EXPECT_THROW(dm.TbServiceList.edit(), DatabaseError);

    dm.TbListServiceLnk.edit();
    dm.TbListServiceLnk.fieldByName(QStringLiteral("ID_Service")).setValue(2);
    dm.TbListServiceLnk.post();
    EXPECT_EQ(dm.TbServiceList.recordCount(), 1);
}
