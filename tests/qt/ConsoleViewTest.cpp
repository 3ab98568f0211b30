/*
 * Checks that a console widget handed the whole growing log on each Show call adds just the new
 * tail to its document, and that moving to the end is a separate step. The parameterized test
 * feeds a log piece by piece and listens to the document's change signal, so it sees how the text
 * got there as well as what it says. The plain tests give the console a fixed size in a shown
 * window, because scroll positions depend on real geometry.
 */
#include "ui/qt/ConsoleView.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextDocument>
#include <ostream>

#include "tests/qt/UserActions.h"

namespace korvane::test {
namespace {

// The log grows by these pieces, each followed by a Publish.
struct PiecesCase {
  const char* name;
  std::vector<std::string> pieces;
};

std::ostream& operator<<(std::ostream& out, const PiecesCase& c) { return out << c.name; }

class ConsoleViewPiecesTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(ConsoleViewPiecesTest, ShowsExactlyTheLogHandingOnlyTheNewTail) {
  QWidget window;
  ConsoleView console(&window);
  std::string log;
  int added = 0;
  // A view that replaced its text would report removed characters here even when the final text
  // came out right.
  QObject::connect(console.document(), &QTextDocument::contentsChange,
                   [&](int, int removed, int charsAdded) {
                     EXPECT_EQ(removed, 0);
                     added += charsAdded;
                   });
  for (const std::string& piece : GetParam().pieces) {
    log += piece;
    console.Show(log);
    const std::string shown = console.toPlainText().toStdString();
    // What is held back is at most a CR waiting for its LF or an unfinished character.
    EXPECT_EQ(shown, Shown(log).substr(0, shown.size()));
    // The sizes are unsigned, so a view showing more than expected would wrap to a huge number and
    // fail as well.
    EXPECT_LE(Shown(log).size() - shown.size(), 4u);
  }
  EXPECT_EQ(console.toPlainText().toStdString(), Shown(log));
  // An empty QTextDocument already counts one character, its final paragraph separator, hence the
  // minus one.
  EXPECT_EQ(added, console.document()->characterCount() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ConsoleViewPiecesTest,
    ::testing::Values(
        PiecesCase{"WholeLines", {"Init ...\r\n", "Number : 1 at /a\r\n\r\n", "OK\r\n\r\n"}},
        PiecesCase{"CrLfSplitAcrossPublishes", {"one\r", "\ntwo\r", "\n\r", "\n"}},
        PiecesCase{"TabsAndEmptyPieces", {"", "Total : 3\t\r\n", "", "\r\n"}},
        PiecesCase{"CharacterSplitAcrossPublishes",
                   {"OK : \"b\xC3", "\xA9t\xE2\x82", "\xAC\" \xF0\x9F", "\x91\xBB\"\r\n"}}),
    [](const ::testing::TestParamInfo<PiecesCase>& info) { return std::string(info.param.name); });

TEST(ConsoleViewTest, ScrollToEndShowsTheLastLineAndKeepsTheColumn) {
  QWidget window;
  window.resize(300, 200);
  ConsoleView console(&window);
  console.setGeometry(0, 0, 300, 200);
  window.show();
  std::string log;
  // 200 lines overflow the height and 80 x's overflow the width, so both scroll bars have a range
  // to move in.
  for (int line = 0; line < 200; ++line)
    log += "line " + std::to_string(line) + " " + std::string(80, 'x') + "\r\n";
  console.Show(log);
  console.horizontalScrollBar()->setValue(40);
  EXPECT_EQ(console.verticalScrollBar()->value(), 0);  // Publish alone does not scroll

  console.ScrollToEnd();

  EXPECT_EQ(console.verticalScrollBar()->value(), console.verticalScrollBar()->maximum());
  EXPECT_EQ(console.horizontalScrollBar()->value(), 40);
  // Two pixels above the lower edge lies the last visible line, which must be the last block.
  const QTextCursor bottom = console.cursorForPosition(QPoint(2, console.viewport()->height() - 2));
  EXPECT_EQ(bottom.blockNumber(), console.document()->blockCount() - 1);
}

TEST(ConsoleViewTest, ShortLogStaysWhollyInViewAfterScrollToEnd) {
  QWidget window;
  ConsoleView console(&window);
  console.setGeometry(0, 0, 300, 200);
  window.show();
  console.Show("Init ...\r\nOK\r\n");
  console.ScrollToEnd();
  EXPECT_EQ(console.verticalScrollBar()->value(), 0);
  EXPECT_EQ(console.cursorForPosition(QPoint(2, 2)).blockNumber(), 0);
}

}  // namespace
}  // namespace korvane::test
