#include "ui/qt/ConsoleView.h"

#include <QScrollBar>

namespace korvane {

namespace {
// The end of the text that can be handed over now, at most `end`: a CR is kept back until the
// next part shows whether an LF follows it, and so is a UTF-8 sequence not yet complete.
std::size_t ReadyEnd(std::string_view text, std::size_t begin, std::size_t end) {
  if (end > begin && text[end - 1] == '\r') --end;
  for (std::size_t lead = end; lead > begin && end - lead < 4;) {
    const auto byte = static_cast<unsigned char>(text[--lead]);
    if ((byte & 0xC0) == 0x80) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return lead + length > end ? lead : end;
  }
  return end;
}
}  // namespace

ConsoleView::ConsoleView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Not reached by Tab, so Enter in the window always goes to its buttons.
  setFocusPolicy(Qt::ClickFocus);
  setUndoRedoEnabled(false);
  end_ = QTextCursor(document());
}

void ConsoleView::Show(std::string_view console) {
  const std::size_t ready = ReadyEnd(console, handed_, console.size());
  if (ready <= handed_) return;
  QString tail =
      QString::fromUtf8(console.data() + handed_, static_cast<qsizetype>(ready - handed_));
  tail.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  end_.movePosition(QTextCursor::End);
  end_.insertText(tail);
  handed_ = ready;
}

void ConsoleView::ScrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

}  // namespace korvane
