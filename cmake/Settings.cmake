# The three build-time settings of the program, written into settings.h.

set(CATALOGUE_BASE_ADDRESS "https://icons.cf-community.example" CACHE STRING
    "Scheme and host of the catalogue site (no trailing slash); installers and articles are fetched below it")
set(HELP_PAGE_ADDRESS "https://icons.cf-community.example/help.html" CACHE STRING
    "Page the help button opens in the default browser")
set(COMMUNITY_NOTICE "欢迎加入穿越火线杀敌图标交流群 QQ群：123456789　官方网站：icons.cf-community.example" CACHE STRING
    "One-line notice shown in the status bar of the main window (UTF-8)")

# Values end up inside C++ string literals: escape what would end or bend one.
function(escape_for_cxx_literal out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

escape_for_cxx_literal(CATALOGUE_BASE_ADDRESS_ESCAPED "${CATALOGUE_BASE_ADDRESS}")
escape_for_cxx_literal(HELP_PAGE_ADDRESS_ESCAPED "${HELP_PAGE_ADDRESS}")
escape_for_cxx_literal(COMMUNITY_NOTICE_ESCAPED "${COMMUNITY_NOTICE}")

configure_file(${PROJECT_SOURCE_DIR}/app/settings.h.in
               ${PROJECT_BINARY_DIR}/generated/app/settings.h @ONLY)
