# On Linux the Windows programs and tests run under Wine, in a prefix that
# belongs to this build tree (scripts/wine-prefix.sh makes it).
if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
  set(WINE_PREFIX_DIR ${PROJECT_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of this build tree")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${WINE_PREFIX_DIR})
endif()
