// The read-only output box: appending, typing, selecting and copying.
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "gui/session.h"
#include "gui/test_form.h"
#include "platform/gui/qt/box_text.h"
#include "platform/gui/qt/gui_handle.h"

namespace {

// Each test gets a freshly loaded form and the QPlainTextEdit behind the box's handle.
// qobject_cast gives null if that widget is of another type, and the test then stops in SetUp.
class EditBoxTest : public SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Load(TestForm()));
    edit = qobject_cast<QPlainTextEdit*>(gui::WidgetOf(w.box.Handle()));
    ASSERT_NE(edit, nullptr);
  }
  TestWindow w;
  QPlainTextEdit* edit = nullptr;
};

// Each text is set and read back byte for byte. This covers the empty text, trailing blank lines,
// CR LF pairs and double-byte characters.
TEST_F(EditBoxTest, ContentKeepsCrLfAndGbk) {
  const Text cases[] = {
      "",
      "one line",
      "\xA1\xA2\r\n",                   // a double-byte character, then CR LF
      "\xA1\xA2\r\n\r\n\r\n",
      "1\xA1\xA2question\r\n    A\xA1\xA2yes    B\xA1\xA2no\r\n\r\n",
  };
  for (const Text& text : cases) {
    w.box.SetContent(text);
    EXPECT_EQ(w.box.Content(), text);
    // Every SetContent puts the caret back at 0, whatever the previous content was.
    EXPECT_EQ(edit->textCursor().position(), 0) << "setting the content puts the caret at 0";
  }
}

TEST_F(EditBoxTest, AppendGoesToTheEndWhereverTheCaretWasAndIsNotUndoable) {
  w.box.SetContent("abc\r\ndef");
  QTextCursor cursor = edit->textCursor();
  // The anchor at 1 and position at 2 select a single character in the middle of the first line.
  cursor.setPosition(1);
  cursor.setPosition(2, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);  // a selection in the middle
  w.box.Append("\r\nghi");
  // An empty append adds nothing, so the expected content below is just the three appends joined.
  w.box.Append("");
  w.box.Append("jk");
  EXPECT_EQ(w.box.Content(), "abc\r\ndef\r\nghijk");
  // The appends clear the selection and leave the caret at the very end. characterCount counts the
  // document's final separator, hence the minus 1.
  EXPECT_FALSE(edit->textCursor().hasSelection());
  EXPECT_EQ(edit->textCursor().position(), edit->document()->characterCount() - 1);
  // Appends must not leave anything on the undo stack.
  EXPECT_FALSE(edit->document()->isUndoAvailable());
}

// Three hundred appended lines overflow the box, which gives the scroll bar a range. A value at
// the maximum shows that the last append scrolled to the end.
TEST_F(EditBoxTest, AppendScrollsTheEndIntoView) {
  for (int i = 0; i < 300; ++i) w.box.Append("line\r\n");
  QScrollBar* bar = edit->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

// The text is 2000 x's, a space, then 50 y's. show() forces a layout, after which the last block
// must span more than one line while the horizontal bar has no range.
TEST_F(EditBoxTest, LongLinesWrapWithoutHorizontalScrolling) {
  w.box.SetContent(Text(2000, 'x') + " " + Text(50, 'y'));
  edit->show();
  EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(edit->document()->lastBlock().layout()->lineCount(), 1);
}

// A line far longer than the box shows at once (a page's word of a million
// characters): held in pieces that each lay out quickly, read back and
// copied whole, wherever the appends cut it.
TEST_F(EditBoxTest, AVeryLongLineIsHeldInPiecesAndReadWhole) {
  Text line;
  // Appends digits cycling 0 to 9 until the line reaches 100000 characters.
  for (int i = 0; line.size() < 100000; ++i) line += std::to_string(i % 10);
  const Text content = "head\r\n" + line + "\r\n\xA1\xA2tail";
  // As the load appends: in batches that end anywhere in the line.
  for (std::size_t from = 0; from < content.size(); from += 7001) w.box.Append(content.substr(from, 7001));
  // Comparing inside EXPECT_TRUE keeps a failure from printing both 100000-character texts.
  EXPECT_TRUE(w.box.Content() == content);
  for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
    // Every block stays within kMostBlockLength characters; the minus 1 drops the block's own
    // separator.
    EXPECT_LE(block.length() - 1, gui::kMostBlockLength);
  }
  // Without splitting there would be exactly three blocks (head, line, tail), so more than three
  // proves the long line was cut.
  EXPECT_GT(edit->document()->blockCount(), 3) << "the line was not cut into pieces";

  // Copied across the pieces, whole; and set at once, the same.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  // Select-all then copy must give the pieces joined back with no break between them. The
  // double-byte character reaches the clipboard in its Unicode form.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("head\r\n") + QString::fromLatin1(line.c_str()) +
                                                      QString::fromUtf8("\r\n、tail"));
  w.box.SetContent(content);
  EXPECT_TRUE(w.box.Content() == content);
  // A part from inside the line, across two pieces: a part of the line.
  QTextCursor middle = edit->textCursor();
  // Positions 10 to 20000 both fall inside the long line, past the head line and its break.
  middle.setPosition(10);
  middle.setPosition(20000, QTextCursor::KeepAnchor);
  edit->setTextCursor(middle);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  const QString part = QGuiApplication::clipboard()->text();
  // The copy must be longer than 19900 characters and occur inside the line, so no separator is
  // added where two pieces meet.
  EXPECT_GT(part.size(), 19900);
  EXPECT_TRUE(QString::fromLatin1(line.c_str()).contains(part));
}

TEST_F(EditBoxTest, TypingChangesNothing) {
  w.box.SetContent("keep");
  edit->setFocus();
  // Typing, Enter, Backspace, Delete, paste and cut are each tried on the read-only box; none may
  // change the content.
  QTest::keyClicks(edit, "typed");
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(w.box.Content(), "keep");
}

TEST_F(EditBoxTest, SelectAllAndCopyReachTheClipboard) {
  const Text content = "\xA1\xA2 first\r\nsecond";
  w.box.SetContent(content);
  // The clipboard is preset, so the check below proves that Ctrl+C replaced it.
  QGuiApplication::clipboard()->setText("before");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  // Select-all covers every character; selectedText is compared with characterCount minus the
  // final separator.
  EXPECT_EQ(edit->textCursor().selectedText().size(), edit->document()->characterCount() - 1);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("、 first\r\nsecond"));
}

TEST_F(EditBoxTest, SelectionIsHiddenWithoutFocus) {
  const QPalette palette = edit->palette();
  // In the inactive palette the highlight colours equal the base and text colours, so a selection
  // is invisible without focus. The active palette must still show it.
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
            palette.color(QPalette::Inactive, QPalette::Base));
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::HighlightedText),
            palette.color(QPalette::Inactive, QPalette::Text));
  EXPECT_NE(palette.color(QPalette::Active, QPalette::Highlight),
            palette.color(QPalette::Active, QPalette::Base));
}

TEST_F(EditBoxTest, CallsAfterTheWindowIsDestroyedDoNothing) {
  w.box.SetContent("x");
  w.window.Close();
  w.box.Append("y");
  w.box.SetContent("z");
  // After Close, Append and SetContent have no effect, and Content gives the empty text rather
  // than the last content set.
  EXPECT_EQ(w.box.Content(), "");
}

}  // namespace
