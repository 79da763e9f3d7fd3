# The three build-time settings of the program, written into settings.h.
# Included by a script (the settings test), it defines the functions only.

set(SETTINGS_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/../app/settings.h.in)

# The value as the inside of a C++ string literal. Letters, digits, blanks
# and punctuation that means nothing inside a literal stand as they are;
# every other byte becomes a three-digit octal escape, which no following
# character can lengthen: quotation marks and backslashes cannot end or bend
# the literal, line ends and control bytes cannot break it, "?" cannot start
# a trigraph (which -Wall reports and -Werror makes fatal), and UTF-8 passes
# byte for byte whatever the compiler's character sets.
function(escape_for_cxx_literal out value)
  string(HEX "${value}" hex)
  string(LENGTH "${hex}" length)
  set(escaped "")
  set(position 0)
  while(position LESS length)
    string(SUBSTRING "${hex}" ${position} 2 digits)
    math(EXPR byte "0x${digits}")
    set(character "")
    if(byte GREATER_EQUAL 32 AND byte LESS 127)
      string(ASCII ${byte} character)
    endif()
    if(character MATCHES "^[-A-Za-z0-9 !#%&'()*+,./:<=>^_{|}~]$")
      string(APPEND escaped "${character}")
    else()
      math(EXPR high "${byte} / 64")
      math(EXPR middle "${byte} / 8 % 8")
      math(EXPR low "${byte} % 8")
      string(APPEND escaped "\\${high}${middle}${low}")
    endif()
    math(EXPR position "${position} + 2")
  endwhile()
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

# Writes the settings header for the values of CATALOGUE_BASE_ADDRESS,
# HELP_PAGE_ADDRESS and COMMUNITY_NOTICE.
function(write_settings_header path)
  escape_for_cxx_literal(CATALOGUE_BASE_ADDRESS_ESCAPED "${CATALOGUE_BASE_ADDRESS}")
  escape_for_cxx_literal(HELP_PAGE_ADDRESS_ESCAPED "${HELP_PAGE_ADDRESS}")
  escape_for_cxx_literal(COMMUNITY_NOTICE_ESCAPED "${COMMUNITY_NOTICE}")
  configure_file(${SETTINGS_TEMPLATE} ${path} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

set(CATALOGUE_BASE_ADDRESS "https://icons.cf-community.example" CACHE STRING
    "Scheme and host of the catalogue site (no trailing slash); installers and articles are fetched below it")
set(HELP_PAGE_ADDRESS "https://icons.cf-community.example/help.html" CACHE STRING
    "Page the help button opens in the default browser")
set(COMMUNITY_NOTICE "欢迎加入穿越火线杀敌图标交流群 QQ群：123456789　官方网站：icons.cf-community.example" CACHE STRING
    "One-line notice shown in the status bar of the main window (UTF-8)")

write_settings_header(${PROJECT_BINARY_DIR}/generated/app/settings.h)
