// Writes the code page 936 tables as a C++ source file (the path given), for
// the program to carry them instead of building them from ICU at start-up.
#include <cstdio>
#include <memory>

#include "platform/core/icu/gbk_tables_from_icu.h"

namespace {

template <class Array>
void Write(std::FILE* out, const char* name, const Array& values) {
  std::fprintf(out, "    /* %s */ {{", name);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::fprintf(out, "%s0x%X", i == 0 ? "\n" : i % 16 ? "," : ",\n", static_cast<unsigned>(values[i]));
  }
  std::fprintf(out, "}},\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_gbk_tables OUTPUT.cpp\n");
    return 64;
  }
  const std::unique_ptr<gbk::Tables> tables = gbk::BuildTablesFromIcu();
  if (!tables) {
    std::fprintf(stderr, "generate_gbk_tables: ICU has no windows-936-2000 converter\n");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out,
               "// Generated from ICU's windows-936-2000 converter by generate_gbk_tables; not edited.\n"
               "#include \"platform/core/codepage_gbk.h\"\n\nnamespace gbk {\nnamespace {\n\n"
               "const Tables kTables = {\n");
  Write(out, "single", tables->single);
  Write(out, "pair", tables->pair);
  Write(out, "encode", tables->encode);
  std::fprintf(out, "};\n\n}  // namespace\n\nconst Tables* GetTables() { return &kTables; }\n\n}  // namespace gbk\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
