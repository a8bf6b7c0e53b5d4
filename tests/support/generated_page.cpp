/*
 * Builds sample exam pages and the text expected for them from one question template and four
 * fixed options labelled A to D. GeneratedList writes the question list, PageWithList puts it into
 * the hidden input of a fixed HTML template, and GeneratedPageTextUtf8 writes the expected lines
 * for the same count without using the list.
 */
#include "support/generated_page.h"

namespace sample {
namespace {

constexpr const char* kLabels[] = {"A", "B", "C", "D"};
constexpr const char* kOptions[] = {"合同自成立时生效", "合同无效，但当事人可以追认", "当事人可以请求人民法院撤销",
                                    "合同效力待定，须经权利人同意"};

std::string Question(int q) {
  return "第" + std::to_string(q) + "题：根据《民法典》的规定，下列关于限制民事行为能力人订立的合同的说法，正确的是？";
}

}  // namespace

// The list goes between single quotes unescaped, and the JSON lists built here use only double
// quotes.
std::string PageWithList(const std::string& list) {
  return "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>法考练习</title></head>\r\n<body>\r\n"
         "<div id=\"app\"><script>var cfg = {\"depTypeCode\":\"root_xuefks_xy_wsjs\",\"paperId\":\"P1\"};</script>"
         "<input type='hidden' value = '" +
         list + "' id='questoinList'/><div class=\"paper\"></div></div>\r\n</body></html>\r\n";
}

std::string GeneratedList(int questions, PageShape shape) {
  // The script shape wraps the array in a function that returns it, so only the script engine can
  // read it.
  std::string list = shape.script ? "(function(){return [" : "[";
  for (int q = 1; q <= questions; ++q) {
    if (q > 1) list += ",";
    list += "{\"question\":\"" + Question(q) + "\",";
    // 1234567890123456789 + 7q stays 19 digits and within long long for every positive int q.
    if (shape.ids) list += "\"id\":" + std::to_string(1234567890123456789ll + 7ll * q) + ",";
    list += "\"lpQuestionAnswerList\":[";
    for (int o = 0; o < 4; ++o) {
      if (o > 0) list += ",";
      list += std::string("{\"optionNum\":\"") + kLabels[o] + "\",\"contentType\":\"" + kOptions[o] + "\"}";
    }
    list += "],\"num\":" + std::to_string(q) + "}";
  }
  list += shape.script ? "]})()" : "]";
  return list;
}

std::string GeneratedPage(int questions, PageShape shape) { return PageWithList(GeneratedList(questions, shape)); }

std::string GeneratedPageTextUtf8(int questions) {
  std::string text;
  for (int q = 1; q <= questions; ++q) {
    // For q = 1 the result is "1、" + question + CR LF, then all four options on one line, each as
    // four spaces plus its label, "、" and its text, then two CR LF.
    text += std::to_string(q) + "、" + Question(q) + "\r\n";
    for (int o = 0; o < 4; ++o) text += std::string("    ") + kLabels[o] + "、" + kOptions[o];
    text += "\r\n\r\n";
  }
  return text;
}

}  // namespace sample
