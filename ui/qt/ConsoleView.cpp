/*
 * Turns a growing log into appended text: feed_ picks out the new part, and end_ inserts it
 * through a cursor separate from the one the user moves.
 */
#include "ui/qt/ConsoleView.h"

#include <QScrollBar>

namespace korvane {

ConsoleView::ConsoleView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Not reached by Tab, so Enter in the window always goes to its buttons.
  setFocusPolicy(Qt::ClickFocus);
  // Otherwise the document would keep an undo record of the text appended to it.
  setUndoRedoEnabled(false);
  end_ = QTextCursor(document());
}

void ConsoleView::Show(std::string_view console) {
  const std::string_view part = feed_.Take(console);
  if (part.empty()) return;
  QString tail = QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
  tail.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  end_.movePosition(QTextCursor::End);
  end_.insertText(tail);
}

void ConsoleView::ScrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

}  // namespace korvane
