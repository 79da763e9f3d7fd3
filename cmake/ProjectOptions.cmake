# Compiler and linker settings shared by every target of the project.

add_library(project_options INTERFACE)
target_compile_definitions(project_options INTERFACE
  _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX STRICT)
target_include_directories(project_options INTERFACE
  ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)

if(MSVC)
  target_compile_options(project_options INTERFACE /W4 /WX /utf-8 /permissive-)
else()
  target_compile_options(project_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
  # The C++ runtime, libgcc and winpthread are linked in, so the program
  # needs nothing but system DLLs.
  target_link_options(project_options INTERFACE -static -Wl,--nxcompat -Wl,--dynamicbase)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    target_link_options(project_options INTERFACE -Wl,--high-entropy-va)
  endif()
endif()
