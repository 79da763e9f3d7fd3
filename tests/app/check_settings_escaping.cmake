# Writes the settings header for values that would end, bend or break a C++
# string literal, and compiles a check of the literals' bytes with the
# project's compiler and warnings. Run as
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder>
#         -DCXX_COMPILER=<compiler> "-DCXX_FLAGS=<flags>" -P check_settings_escaping.cmake

cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/Settings.cmake)

string(ASCII 1 kStartOfHeading)
string(ASCII 9 kTab)
string(ASCII 13 kCarriageReturn)
string(ASCII 27 kEscape)
string(ASCII 127 kDelete)

# Each case sets the three settings; their values are named by variables, as
# a value may hold a semicolon.
set(cases trigraphs quotes line_ends control_bytes comment chinese digits_after list empty)
set(trigraphs_1 "https://a.example/??!??=??/")
set(trigraphs_2 "??'??(??)??<??>??-")
set(trigraphs_3 "???=?")
set(quotes_1 "say \"hi\" \\ and \\\"")
set(quotes_2 "ends in a backslash\\")
set(quotes_3 "'single' \\n is no line end")
set(line_ends_1 "one\ntwo")
set(line_ends_2 "three${kCarriageReturn}\nfour")
set(line_ends_3 "\n")
set(control_bytes_1 "a${kStartOfHeading}b")
set(control_bytes_2 "${kEscape}[31m${kTab}")
set(control_bytes_3 "x${kDelete}y")
set(comment_1 "*/ int broken = 1; /*")
set(comment_2 "// not a comment")
set(comment_3 "/* */")
set(chinese_1 "欢迎加入穿越火线杀敌图标交流群")
set(chinese_2 "QQ群：123456789　官方网站？")
set(chinese_3 "图标")
# An escape's digits must not run on into digits that follow it.
set(digits_after_1 "?0123")
set(digits_after_2 "\"777")
set(digits_after_3 "\\18")
set(list_1 "a;b;c")
set(list_2 "\${CMAKE_COMMAND} @HELP_PAGE_ADDRESS_ESCAPED@")
set(list_3 "$<1:x>")
set(empty_1 "")
set(empty_2 "")
set(empty_3 "")

# The value's bytes and a terminating zero, as C++ initialisers.
function(byte_initialisers out value)
  string(HEX "${value}" hex)
  string(REGEX REPLACE "(..)" "0x\\1, " bytes "${hex}")
  set(${out} "${bytes}0x00" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(case IN LISTS cases)
  set(folder ${WORK_DIR}/${case})
  file(REMOVE_RECURSE ${folder})
  set(CATALOGUE_BASE_ADDRESS "${${case}_1}")
  set(HELP_PAGE_ADDRESS "${${case}_2}")
  set(COMMUNITY_NOTICE "${${case}_3}")
  write_settings_header(${folder}/app/settings.h)
  byte_initialisers(base "${CATALOGUE_BASE_ADDRESS}")
  byte_initialisers(help "${HELP_PAGE_ADDRESS}")
  byte_initialisers(notice "${COMMUNITY_NOTICE}")
  file(WRITE ${folder}/check.cpp "#include <cstddef>

#include \"app/settings.h\"

namespace {

template <std::size_t N, std::size_t M>
constexpr bool SameBytes(const char (&text)[N], const unsigned char (&bytes)[M]) {
  if (N != M) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<unsigned char>(text[i]) != bytes[i]) return false;
  }
  return true;
}

constexpr unsigned char kBase[] = {${base}};
constexpr unsigned char kHelp[] = {${help}};
constexpr unsigned char kNotice[] = {${notice}};
static_assert(SameBytes(settings::kCatalogueBaseAddress, kBase), \"catalogue base address\");
static_assert(SameBytes(settings::kHelpPageAddress, kHelp), \"help page address\");
static_assert(SameBytes(settings::kCommunityNotice, kNotice), \"community notice\");

}  // namespace
")
  execute_process(
    COMMAND ${CXX_COMPILER} ${CXX_FLAGS} -fsyntax-only -I ${folder} ${folder}/check.cpp
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    string(APPEND failures "\n${case}:\n${output}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "settings that did not come out byte for byte:${failures}")
endif()
