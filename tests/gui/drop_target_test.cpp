// The drop target: files accepted and handed on as text, all else refused.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <QWindow>
#include <QUrl>

#include <memory>
#include <vector>

#include "gui/session.h"
#include "gui/test_form.h"
#include "platform/gui/qt/gui_drop.h"
#include "platform/gui/qt/gui_handle.h"

namespace {

// Each handler appends the text it receives, so the vectors keep drops in arrival order; SetUp
// clears both, so every test starts from empty and can check that a refused drop added nothing.
std::vector<Text> g_filesDropped;
std::vector<Text> g_textDropped;
void FilesDropped(const Text& text) { g_filesDropped.push_back(text); }
void TextDropped(const Text& text) { g_textDropped.push_back(text); }

// Builds drag data holding one local-file URL per path, in the given order. It is returned as a
// unique_ptr because the Qt events below only borrow the pointer, so the data must outlive every
// event sent with it.
std::unique_ptr<QMimeData> Files(const QStringList& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data->setUrls(urls);
  return data;
}

class DropTargetTest : public SessionTest {
 protected:
  void SetUp() override {
    g_filesDropped.clear();
    g_textDropped.clear();
    gui::WindowForm form = TestForm();
    // Both drop handlers go on the form's first component, so whatever reaches a handler lands in
    // the vectors above.
    form.components[0].onFilesDropped = FilesDropped;
    form.components[0].onTextDropped = TextDropped;
    ASSERT_TRUE(w.Load(form));
    // The Qt widget behind the loaded window; the synthetic drag events are sent here.
    window = gui::WidgetOf(w.window.Handle());
  }

  // Whether the window takes the drag, and then the drop.
  std::pair<bool, bool> Drag(const QMimeData* data) {
    // Enter and drop use the same point, actions and data, as a real drag would. Returning both
    // acceptances separately lets a test tell a drag refused at enter from one refused only at the
    // drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    // Both flags are read after sendEvent returns, so they hold what the widget's handlers
    // decided.
    return {enter.isAccepted(), drop.isAccepted()};
  }

  TestWindow w;
  QWidget* window = nullptr;
};

TEST_F(DropTargetTest, FilesGiveTheirPathsInDropOrder) {
  ASSERT_TRUE(w.drop.RegisterDropTarget(w.window.Handle()));
  struct Case {
    QStringList paths;
    Text expected;
  };
  // One file gives the bare path with no line end, while several files give each path followed by
  // CR LF. The third case converts a UTF-8 path into the box's multi-byte text.
  const Case cases[] = {
      {{"/tmp/page.html"}, "/tmp/page.html"},
      {{"/tmp/b.html", "/tmp/a b.html"}, "/tmp/b.html\r\n/tmp/a b.html\r\n"},
      {{QString::fromUtf8("/tmp/题目.html")}, "/tmp/\xCC\xE2\xC4\xBF.html"},
  };
  for (const Case& c : cases) {
    auto data = Files(c.paths);
    // Every drag must be taken at both enter and drop, and each adds exactly one entry, which is
    // why three cases give three entries.
    EXPECT_EQ(Drag(data.get()), std::make_pair(true, true));
  }
  ASSERT_EQ(g_filesDropped.size(), 3u);
  // Entry i must match case i, so drops are handed on in the order they happened.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(g_filesDropped[i], cases[i].expected);
  EXPECT_TRUE(g_textDropped.empty());
}

TEST_F(DropTargetTest, TextHtmlAndWebAddressesAreRefused) {
  ASSERT_TRUE(w.drop.RegisterDropTarget(w.window.Handle()));
  auto text = std::make_unique<QMimeData>();
  text->setText("dropped words");
  auto html = std::make_unique<QMimeData>();
  html->setHtml("<b>bold</b>");
  auto web = std::make_unique<QMimeData>();
  web->setUrls({QUrl("https://example.org/page.html")});
  // The mixed data holds one local file and one web address. The check below expects the whole
  // drag to be refused, not just the web part.
  auto mixed = Files({"/tmp/a.html"});
  mixed->setUrls({QUrl::fromLocalFile("/tmp/a.html"), QUrl("https://example.org/")});
  // Every kind is refused already at enter, and again at the drop. On failure the message lists
  // the offending data's MIME formats.
  for (const QMimeData* data : {text.get(), html.get(), web.get(), mixed.get()}) {
    EXPECT_EQ(Drag(data), std::make_pair(false, false)) << data->formats().join(",").toStdString();
  }
  EXPECT_TRUE(g_filesDropped.empty());
  EXPECT_TRUE(g_textDropped.empty());
}

TEST_F(DropTargetTest, NothingIsTakenBeforeBinding) {
  auto data = Files({"/tmp/a.html"});
  // Before RegisterDropTarget the widget does not accept drops at all, so only the drop's result
  // is checked.
  EXPECT_FALSE(window->acceptDrops());
  EXPECT_EQ(Drag(data.get()).second, false);
  EXPECT_TRUE(g_filesDropped.empty());
}

TEST_F(DropTargetTest, ASecondBindGivesFalseAndChangesNothing) {
  EXPECT_TRUE(w.drop.RegisterDropTarget(w.window.Handle()));
  // A second bind, whether to the same window or to another one, fails. The bound window stays the
  // first, and the other window's widget never starts accepting drops.
  EXPECT_FALSE(w.drop.RegisterDropTarget(w.window.Handle()));
  TestWindow other;
  ASSERT_TRUE(other.Load(TestForm()));
  EXPECT_FALSE(w.drop.RegisterDropTarget(other.window.Handle()));
  EXPECT_EQ(w.drop.BoundWindow(), w.window.Handle());
  EXPECT_FALSE(gui::WidgetOf(other.window.Handle())->acceptDrops());
}

TEST_F(DropTargetTest, AWindowTakesOneTargetAndNeedsOle) {
  TestWindow other;
  ASSERT_TRUE(other.Load(TestForm()));
  ASSERT_TRUE(w.drop.RegisterDropTarget(w.window.Handle()));
  // A second component for the same window: the window is taken already.
  EXPECT_FALSE(other.drop.RegisterDropTarget(w.window.Handle()));
  // The other component's handle resolves to its DropSink, which lets RegisterDragDrop be called
  // directly with each kind of bad input.
  auto* sink = dynamic_cast<gui::DropSink*>(gui::ObjectOf(other.drop.Handle()));
  ASSERT_NE(sink, nullptr);
  // A null window gives DRAGDROP_E_INVALIDHWND. With OLE uninitialized on this thread the call
  // gives E_OUTOFMEMORY, and after OleInitialize it gives S_OK. The three checks depend on this
  // order.
  EXPECT_EQ(gui::RegisterDragDrop(nullptr, sink), gui::DRAGDROP_E_INVALIDHWND);
  OleUninitialize();
  EXPECT_EQ(gui::RegisterDragDrop(other.window.Handle(), sink), gui::E_OUTOFMEMORY);
  OleInitialize(nullptr);
  EXPECT_EQ(gui::RegisterDragDrop(other.window.Handle(), sink), S_OK);
}

TEST_F(DropTargetTest, DropsOverTheBoxReachTheWindow) {
  ASSERT_TRUE(w.drop.RegisterDropTarget(w.window.Handle()));
  QWidget* box = gui::WidgetOf(w.box.Handle());
  ASSERT_NE(box, nullptr);
  ASSERT_NE(window->windowHandle(), nullptr);
  // As a drag arrives from the system: at the window, over the box, which
  // takes no drops and lets them fall through to the window's target.
  const QPointF overTheBox = box->geometry().center();
  auto data = Files({"/tmp/over-the-box.html"});
  // The events go to the QWindow rather than the widget, so Qt itself routes them to whatever lies
  // under the point, as with a drag from the system. The move precedes the drop, as in a real
  // drag.
  QDragEnterEvent enter(overTheBox.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window->windowHandle(), &enter);
  QDragMoveEvent move(overTheBox.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window->windowHandle(), &move);
  QDropEvent drop(overTheBox, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window->windowHandle(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(g_filesDropped, std::vector<Text>{"/tmp/over-the-box.html"});
  // The box stayed empty, so the path reached the window's handler instead of being inserted into
  // the box as text.
  EXPECT_EQ(w.box.Content(), "") << "nothing went into the box";
}

}  // namespace
