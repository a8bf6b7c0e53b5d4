#pragma once
// One whole load: the user picks a saved exam page, its question list is cut
// out and rendered into the output box.
#include <functional>

#include "extract/encoding.h"
#include "json/json_object.h"
#include "extract/output_box.h"
#include "platform/core/file.h"
#include "platform/core/text.h"

// What reading one page gave.
struct PageReading {
  FileError fileError = FileError::None;  // why the page could not be read
  bool opened = false;                    // the page was read
  Encoding encoding = Encoding::Ansi;
  Text questionList;  // the list's JSON text; empty when none was found
  std::size_t pageBytes = 0;  // the page as read, before anything was cut
};

// The steps between the dialog and the rendering: read the page once,
// detect its encoding, take its text and convert it (or show the notice for
// UTF-16), find the marker line, cut the hidden input's value. The page is
// worked on in its own memory, so that no step copies it.
PageReading ReadQuestionPage(const Text& path, const std::function<void()>& showUtf16Notice);
// The same for a page already read (standard input).
PageReading ReadQuestionPage(FileBytes page, const std::function<void()>& showUtf16Notice);

// The page's text: its bytes up to the first NUL or 0x1A character, or up to
// a lead byte (0x81 to 0xFE) that a NUL follows. Cut in place.
void KeepPageText(ByteArray& bytes);

// What a load needs from the program around it.
struct LoadHost {
  // The open-file dialog of the one dialog object, given a title and the
  // folder shown first; every other option is omitted. Gives the chosen
  // path, or the empty text when the person cancels.
  std::function<Text(const Text& title, const Text& initialFolder)> openFile;
  Text programFolder;  // the folder that holds the program file
  std::function<void()> showUtf16Notice;  // returns once the person closed it
  // Told once, when a load's text reached its bound (BoundedBox); returns
  // once the person closed it. May be empty.
  std::function<void()> showTooMuchTextNotice;
};

// The load as the window's worker runs it: the box is emptied, the dialog
// asks for the page, and its question list (or nothing) is rendered.
void LoadQuestionFile(const LoadHost& host, JsonObject& json, OutputBox& box);

// The notice for UTF-16 pages, as GBK texts.
const Text& Utf16NoticeText();
const Text& Utf16NoticeCaption();
// The notice for a load whose text reached its bound, with the same caption.
const Text& TooMuchTextNoticeText();
