// Prepared pages past those kept in memory live in a temporary file: they come back as they
// went, take edits, and still get their page totals.
#include "platform/report/PreparedReport.h"
#include "tests/support/ReportFixture.h"

#include <gtest/gtest.h>

namespace {

using platform::report::ObjectKind;
using platform::report::PreparedItem;
using platform::report::PreparedPage;
using platform::report::PreparedPages;

// Every field away from its default on some item: a field the file forgot would show.
std::vector<PreparedPage> samplePages()
{
    std::vector<PreparedPage> pages;
    for (int p = 0; p < 5; ++p) {
        // The width and left margin grow with p (page 0 is 210 wide, page 4 is 214), so a page
        // that came back in another's place would not compare equal.
        PreparedPage page;
        page.width = 210 + p;
        page.height = 297.25;
        page.leftMargin = 12.5 + p;
        page.topMargin = 7;
        page.rightMargin = 0;
        page.bottomMargin = 15.5;
        PreparedItem head;
        head.rect = QRectF(10.1, 10.2 + p, 190.3, 8.4);
        // Page 0 gets "Сторінка 1 з #". The "#" stays in the text as the mark that the first test
        // later replaces.
        head.text = QStringLiteral("Сторінка %1 з #").arg(p + 1);
        head.fontFamily = QStringLiteral("Times New Roman");
        head.bold = true;
        head.align = Qt::AlignHCenter | Qt::AlignVCenter;
        head.margin = platform::report::PageMargin::Header;
        head.marginText = QStringLiteral("Сторінка &P з #");
        // The copy brings over the rect, font family and alignment. The lines below change the
        // fields where this item must differ from the header.
        PreparedItem amount = head;
        amount.margin = platform::report::PageMargin::None;
        amount.marginText.clear();
        amount.text = QStringLiteral("1 234,50");
        amount.fontSize = 9.5;
        amount.bold = false;
        amount.italic = true;
        amount.wordWrap = false;
        amount.borders = platform::report::LeftBorder | platform::report::BottomBorder;
        // Odd pages carry a pattern and even ones do not, so both states go through the file.
        amount.numberPattern = p % 2 ? QStringLiteral("#,##0.00") : QString();
        PreparedItem empty;
        empty.text = QString(QLatin1String(""));
        PreparedItem picture;
        picture.kind = ObjectKind::Picture;
        // The length is given because the data has a zero byte inside: 4 bytes before it and 5
        // after make 10. Without it QByteArray would stop at the zero and keep 4.
        picture.picture = QByteArray("\x89PNG\0bytes", 10);
        PreparedItem rule;
        rule.kind = ObjectKind::Line;
        // The order matters: the first test takes items[0] as the header and items[1] as the
        // amount. The untouched PreparedItem() covers plain defaults, and the picture stands twice
        // so that repeated data is covered too.
        page.items = {head, amount, empty, PreparedItem(), picture, picture, rule};
        pages.push_back(page);
    }
    return pages;
}

TEST(PreparedPages, PagesInTheFileComeBackAsTheyWentAndTakeEdits)
{
    const std::vector<PreparedPage> originals = samplePages();
    // With two pages kept in memory, pages 0 and 1 stay there and pages 2 to 4 go to the file.
    PreparedPages pages(2);
    for (const PreparedPage &page : originals)
        pages.push_back(page);
    ASSERT_EQ(pages.size(), originals.size());
    // The index moves on inside the comparison, before the message is built, so a failure on the
    // first page reads "page 1".
    std::size_t i = 0;
    for (const PreparedPage &page : pages)
        EXPECT_TRUE(page == originals[i++]) << "page " << i;

    // Taken before the edits, so the checks below can tell whether a change to one list reaches
    // the other.
    const PreparedPages before = pages;
    // Starts from the original amount and changes its text alone, since setItem is given a whole
    // item.
    const auto retyped = [&](std::size_t page, const QString &text) {
        PreparedItem item = originals[page].items[1];
        item.text = text;
        return item;
    };
    // Index 0 is edited in memory and index 4 in the file.
    pages.setItem(0, 1, retyped(0, QStringLiteral("в пам'яті")));
    pages.setItem(4, 1, retyped(4, QStringLiteral("у файлі")));
    EXPECT_EQ(pages[0].items[1].text, QStringLiteral("в пам'яті"));
    EXPECT_EQ(pages[4].items[1].text, QStringLiteral("у файлі"));
    EXPECT_EQ(pages[4].items[0].text, originals[4].items[0].text);
    EXPECT_TRUE(before[4] == originals[4]) << "a copy keeps its own pages";
    EXPECT_TRUE(before[0] == originals[0]);
    EXPECT_FALSE(before == pages);

    // The replacement holds its mark: made twice on a page, it would show twice.
    pages.replaceInTexts(QStringLiteral("#"), QStringLiteral("##"));
    // This edit follows the replacement on a page in the file: the header must still show "##" and
    // not "####", and the new text must stay.
    pages.setItem(3, 1, retyped(3, QStringLiteral("після заміни")));
    // One page from memory, one from the file edited after the replacement, and one from the file
    // edited before it.
    for (const std::size_t p : {std::size_t(0), std::size_t(3), std::size_t(4)}) {
        EXPECT_EQ(pages[p].items[0].text, QStringLiteral("Сторінка %1 з ##").arg(p + 1));
        EXPECT_EQ(pages[p].items[0].marginText, QStringLiteral("Сторінка &P з ##"));
    }
    EXPECT_EQ(pages[3].items[1].text, QStringLiteral("після заміни"));
}

// "Page N of M" on pages far past those kept in memory, and the rows in their order there.
TEST_F(ReportFixture, PageTotalsAndRowsAreRightOnPagesPastThoseKeptInMemory)
{
    const int pagesWanted = int(PreparedPages::kKeptInMemory) + 20, rowsPerPage = 40;
    // The query yields the numbers from 1 to pagesWanted * 40, one row each. The page gives no
    // size of its own, so 40 rows a page rests on the default size and the band heights: 40 * 6.7
    // + 8 = 276. Change a height and rowsPerPage must follow.
    report.setTemplate(platform::report::parseTemplate(QStringLiteral(R"(<VarnelaReport version="1">
  <Script><![CDATA[begin
  QuerySQL('With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < %1) Select i From n');
end.]]></Script>
  <Page>
    <Band kind="PageHeader" name="Head" height="8"><Text name="H" width="190" height="8">[Page] з [TotalPages]</Text></Band>
    <Band kind="MasterData" name="Rows" height="6.7" dataset="frxQuerySQL">
      <Text name="N" width="30" height="6.7">[&lt;frxQuerySQL."i"&gt;]</Text>
    </Band>
  </Page>
</VarnelaReport>)")
                                                           .arg(pagesWanted * rowsPerPage)
                                                           .toUtf8()));
    const platform::report::PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), std::size_t(pagesWanted));
    // The first page, the first one past memory, and the last.
    for (const int page : {1, int(PreparedPages::kKeptInMemory) + 1, pagesWanted}) {
        const QStringList texts = prepared.texts(page - 1);
        // The extra text is the page header, which comes before the rows.
        ASSERT_EQ(texts.size(), rowsPerPage + 1);
        EXPECT_EQ(texts.front(), QStringLiteral("%1 з %2").arg(page).arg(pagesWanted));
        // Rows run on across pages, so page 1 ends with 40 and page 2 would end with 80.
        EXPECT_EQ(texts.back(), QString::number(page * rowsPerPage));
    }
}

} // namespace
