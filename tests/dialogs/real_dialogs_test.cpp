// The real Qt dialogs, driven as a person would under the offscreen platform.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "dialog_driver.h"
#include "support/current_directory.h"
#include "support/temporary_folder.h"
#include "dialogs/common_dialog.h"
#include "platform/core/codepage.h"
#include "platform/dialogs/commdlg.h"
#include "platform/dialogs/qt/dialog_preview.h"
#include "platform/gui/screen.h"

namespace {

namespace fs = std::filesystem;

// A folder with a Chinese name, so that paths cross the GBK edge.
class DataFolder : public testing::Test {
 protected:
  // The file's lines end in CR LF. The preview test expects them shown as plain newlines.
  void SetUp() override {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "data.htm") << "line one\r\nline two\r\n";
  }

  QString QtFolder() const { return QString::fromStdString(folder_.string()); }
  // CommonDialog takes and returns paths in GBK, so the folder is converted from its Qt form
  // before it is handed over or compared.
  Text GbkFolder() const { return Utf16ToGbk(QtFolder().toStdU16String()); }

  support::KeepCurrentDirectory keepDirectory_;  // a chosen file moves the process into the folder
  support::TemporaryFolder temporary_{"dialogs"};
  // This is built from temporary_, which is declared just above, so the member order must stay as
  // it is.
  fs::path folder_ = temporary_ / u8"题库";
  support::HangGuard hangGuard_{std::chrono::seconds(30)};  // a dialog that never came is a failure
};

// The worker makes the call while Steps plays the person on the window thread. Steps describes the
// dialog once, waits five ticks to show that the window thread runs while the worker waits, then
// types the name and accepts.
TEST_F(DataFolder, OpenFileFromAWorkerIsShownByTheWindowThreadWhichStaysResponsive) {
  QWidget mainWindow;
  mainWindow.show();
  TickCounter ticks;

  Text chosen = "unset";
  const Text title = Utf16ToGbk(u"打开数据文件");
  Text folder = GbkFolder();
  struct Seen {
    QString title;
    fs::path directory;
    Qt::WindowModality modality;
    bool hasParent;
    bool modalWidget;
  };
  std::optional<Seen> seen;
  int ticksAtShow = 0;
  bool workerWaited = false;
  WorkerCall call([&] { chosen = CommonDialog().OpenFile(std::nullopt, Text(title), std::nullopt, std::nullopt, folder); });
  Steps person([&] {
    QFileDialog* dialog = VisibleTopLevel<QFileDialog>();
    if (!dialog) return false;
    if (!seen) {
      seen = Seen{dialog->windowTitle(), fs::path(dialog->directory().absolutePath().toStdString()),
                  dialog->windowModality(), dialog->parentWidget() != nullptr,
                  QApplication::activeModalWidget() != nullptr};
      ticksAtShow = ticks.Ticks();
    }
    if (ticks.Ticks() < ticksAtShow + 5) return false;
    workerWaited = !call.Done();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Without a name field there is nothing to type into, so the step ends without accepting.
    if (!name) return true;
    QTest::keyClicks(name, QStringLiteral("data.htm"));
    QTest::mouseClick(AcceptButton(*dialog), Qt::LeftButton);
    return true;
  });
  ASSERT_TRUE(call.WaitDone());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->title, QString::fromUtf16(u"打开数据文件"));
  // The dialog opened in the real folder, so the GBK folder argument reached Qt as the right path.
  EXPECT_EQ(seen->directory, folder_);
  EXPECT_EQ(seen->modality, Qt::NonModal);
  EXPECT_FALSE(seen->hasParent);
  EXPECT_FALSE(seen->modalWidget);
  EXPECT_TRUE(workerWaited);
  // The returned path is the GBK folder joined with "/" and the typed name.
  EXPECT_EQ(chosen, folder + "/data.htm");
}

// Cancel is pressed through the button box. acceptMode shows that SaveFile opened a save dialog,
// and the call gives the empty Text.
TEST_F(DataFolder, CancelOfTheRealDialogGivesTheEmptyText) {
  Text chosen = "unset";
  Text folder = GbkFolder();
  QFileDialog::AcceptMode mode{};
  QString title;
  WorkerCall call([&] { chosen = CommonDialog().SaveFile({}, {}, Text("new.txt"), {}, folder); });
  Steps person([&] {
    QFileDialog* dialog = VisibleTopLevel<QFileDialog>();
    if (!dialog) return false;
    mode = dialog->acceptMode();
    title = dialog->windowTitle();
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    return true;
  });
  ASSERT_TRUE(call.WaitDone());
  EXPECT_EQ(mode, QFileDialog::AcceptSave);
  EXPECT_EQ(title, QFileDialog::tr("Save As"));  // the dialog's own caption
  EXPECT_EQ(chosen, "");
}

// On the window thread the call blocks in the dialog's loop, so the checks run from a singleShot.
// The dialog is then window-modal and owned by the active window.
TEST_F(DataFolder, OnTheWindowThreadTheActiveWindowOwnsTheDialog) {
  QWidget mainWindow;
  mainWindow.show();
  QApplication::setActiveWindow(&mainWindow);
  // The call must not start before the main window really is the active one.
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == &mainWindow; }, std::chrono::seconds(2)));

  QWidget* parent = nullptr;
  Qt::WindowModality modality{};
  QStringList filters;
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = WaitForTopLevel<QFileDialog>();
    if (!dialog) {
      ADD_FAILURE() << "no dialog came up";
      return;
    }
    parent = dialog->parentWidget();
    modality = dialog->windowModality();
    filters = dialog->nameFilters();
    dialog->reject();
  });
  Text chosen = CommonDialog().OpenFile({}, {}, {}, Text("Pages|*.htm;*.html|All|*"), GbkFolder());
  EXPECT_EQ(chosen, "");
  EXPECT_EQ(parent, &mainWindow);
  EXPECT_EQ(modality, Qt::WindowModal);
  // The bars split the filter into pairs. Each pattern list goes into parentheses after its label,
  // with semicolons turned into spaces.
  EXPECT_EQ(filters, QStringList({"Pages (*.htm *.html)", "All (*)"}));
}

// A name inside a missing subfolder is typed with the path-must-exist option set. AcceptAndAnswer
// presses accept and answers the box that comes up, and the call still gives the empty Text.
TEST_F(DataFolder, PathMustExistKeepsTheDialogOpenForAMissingFolder) {
  Text chosen = "unset";
  Text folder = GbkFolder();
  bool warned = false;
  bool stayedOpen = false;
  WorkerCall call([&] { chosen = CommonDialog().SaveFile({}, {}, {}, {}, folder, {}, {}, true); });
  Steps person([&] {
    QFileDialog* dialog = VisibleTopLevel<QFileDialog>();
    if (!dialog) return false;
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), QStringLiteral("missing/new.txt"));
    // The refusal comes in a box of the dialog's own, and the dialog stays.
    const Accepted seen = AcceptAndAnswer(*dialog);
    warned = seen.boxCame;
    stayedOpen = seen.stayedOpen;
    return true;
  });
  ASSERT_TRUE(call.WaitDone());
  EXPECT_TRUE(warned);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(chosen, "");
}

// A new file is taken only when the person agrees to create it.
TEST_F(DataFolder, CreatePromptAsksAndTakesTheAnswer) {
  // No leaves the dialog open and gives the empty Text; Yes takes folder + "/new.txt".
  for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    Text chosen = "unset";
    Text folder = GbkFolder();
    bool asked = false;
    bool stayedOpen = false;
    WorkerCall call([&] { chosen = CommonDialog().OpenFile({}, {}, {}, {}, folder, {}, true); });
    Steps person([&] {
      QFileDialog* dialog = VisibleTopLevel<QFileDialog>();
      if (!dialog) return false;
      QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), QStringLiteral("new.txt"));
      const Accepted seen = AcceptAndAnswer(*dialog, answer);
      asked = seen.boxCame;
      stayedOpen = seen.stayedOpen;
      return true;
    });
    ASSERT_TRUE(call.WaitDone());
    EXPECT_TRUE(asked);
    EXPECT_EQ(stayedOpen, answer == QMessageBox::No);
    EXPECT_EQ(chosen, answer == QMessageBox::Yes ? folder + "/new.txt" : Text());
  }
}

// The pane is read right after the click, so it must update while that click is handled. CR LF in
// the file shows as LF.
TEST_F(DataFolder, PreviewDialogShowsTheFirstLinesOfTheCurrentFile) {
  QString previewText;
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = WaitForTopLevel<QFileDialog>();
    if (!dialog) {
      ADD_FAILURE() << "no dialog came up";
      return;
    }
    auto* pane = dialog->findChild<QLabel*>(QStringLiteral("previewPane"));
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!pane || !list) {
      ADD_FAILURE() << "the dialog has no preview pane or no list";
      return dialog->reject();
    }
    // The folder's listing arrives in the background; then the person clicks the file.
    QModelIndex item;
    PumpUntil([&] {
      QModelIndexList found = list->model()->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole,
                                                   QStringLiteral("data.htm"), 1, Qt::MatchExactly);
      if (!found.isEmpty()) item = found.first();
      return item.isValid();
    });
    if (!item.isValid()) {
      ADD_FAILURE() << "the folder's listing never showed the file";
      return dialog->reject();
    }
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    previewText = pane->text();
    dialog->reject();
  });
  CommonDialog().OpenFile(true, {}, {}, {}, GbkFolder());
  EXPECT_EQ(previewText, QStringLiteral("line one\nline two\n"));
}

// FilePreviewPane is used directly. A picture sets a pixmap. A GBK text file clears the pixmap and
// shows the decoded text with CR LF turned to LF. A file holding a NUL byte gives empty text.
TEST_F(DataFolder, PreviewPaneShowsPicturesAndGbkText) {
  FilePreviewPane pane(nullptr);
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QString picturePath = QtFolder() + QStringLiteral("/p.png");
  ASSERT_TRUE(picture.save(picturePath));
  pane.ShowFile(picturePath);
  EXPECT_FALSE(pane.pixmap().isNull());

  std::ofstream(folder_ / "gbk.txt") << Utf16ToGbk(u"第一行\r\n第二行");
  pane.ShowFile(QtFolder() + QStringLiteral("/gbk.txt"));
  EXPECT_TRUE(pane.pixmap().isNull());
  EXPECT_EQ(pane.text(), QString::fromUtf16(u"第一行\n第二行"));

  std::ofstream(folder_ / "binary.bin") << std::string("ab\0cd", 5);
  pane.ShowFile(QtFolder() + QStringLiteral("/binary.bin"));
  EXPECT_EQ(pane.text(), QString());
}

// The size list of the real font dialog, as shown.
QStringList VisibleSizes(QFontDialog& dialog) {
  // The size list is taken to be the first list view whose first row reads as an integer. Only
  // rows that are not hidden are kept, and the result is empty if no such list exists.
  for (QListView* list : dialog.findChildren<QListView*>()) {
    QAbstractItemModel* model = list->model();
    bool isNumber = false;
    if (!model || model->rowCount() == 0) continue;
    model->index(0, 0).data().toString().toInt(&isNumber);
    if (!isNumber) continue;
    QStringList sizes;
    for (int row = 0; row < model->rowCount(); ++row) {
      if (!list->isRowHidden(row)) sizes << model->index(row, 0).data().toString();
    }
    return sizes;
  }
  return {};
}

// A family that has a bold face, so that a bold start can show.
QString FamilyWithBold() {
  // Returns the first family with a style named exactly Bold, or empty, in which case the test is
  // skipped.
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::styles(family).contains(QStringLiteral("Bold"))) return family;
  }
  return {};
}

// The dialog starts at 12 points and bold from the arguments, and the person changes it to 14
// points with underline. Exactly two check boxes are taken to show the effects group.
TEST(RealFontDialog, OffersEightToSeventyTwoPointsAndGivesTheChoice) {
  QString family = FamilyWithBold();
  if (family.isEmpty()) GTEST_SKIP() << "no font family with a bold face installed";
  support::HangGuard hangGuard(std::chrono::seconds(30));
  QStringList sizes;
  bool hasEffects = false;
  QTimer::singleShot(0, [&] {
    QFontDialog* dialog = WaitForTopLevel<QFontDialog>();
    if (!dialog) {
      ADD_FAILURE() << "no dialog came up";
      return;
    }
    sizes = VisibleSizes(*dialog);
    hasEffects = dialog->findChildren<QCheckBox*>().size() == 2;
    QFont font = dialog->currentFont();
    font.setPointSize(14);
    font.setUnderline(true);
    dialog->setCurrentFont(font);
    QTest::mouseClick(AcceptButton(*dialog), Qt::LeftButton);
  });
  FontInfo font = CommonDialog().PickFont(Utf16ToGbk(family.toStdU16String()), 12, {}, true);

  ASSERT_FALSE(sizes.isEmpty());
  EXPECT_EQ(sizes.first(), "8");
  EXPECT_EQ(sizes.last(), "72");
  EXPECT_TRUE(hasEffects);
  EXPECT_EQ(font.m_size, 14);
  EXPECT_EQ(font.m_bold, 1);  // started bold from the arguments
  EXPECT_EQ(font.m_underline, 1);
  EXPECT_EQ(font.m_faceName, Utf16ToGbk(family.toStdU16String()));
}

// Size 6 lies below the 8-point limit, so the dialog warns and stays open. The call then ends with
// the starting value of 9 points.
TEST(RealFontDialog, ASizeBelowTheLimitIsNotTaken) {
  support::HangGuard hangGuard(std::chrono::seconds(30));
  bool stayedOpen = false;
  bool warned = false;
  QTimer::singleShot(0, [&] {
    QFontDialog* dialog = WaitForTopLevel<QFontDialog>();
    if (!dialog) {
      ADD_FAILURE() << "no dialog came up";
      return;
    }
    QFont font = dialog->currentFont();
    font.setPointSize(6);
    dialog->setCurrentFont(font);
    const Accepted seen = AcceptAndAnswer(*dialog);
    warned = seen.boxCame;
    stayedOpen = seen.stayedOpen;
  });
  FontInfo font = CommonDialog().PickFont(Text("Serif"), 20);
  EXPECT_TRUE(warned);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(font.m_size, 9);  // cancelled
}

}  // namespace
