# Fails when a file includes a header of a layer above its own. Run as
#   cmake -DSOURCE_DIR=<repository> -P check_layers.cmake
# Layers look down only:
#   win32, assets            <- forms
#   win32, assets            <- skin/core <- skin/frame, skin/controls <- skin/items <- skin/engine
#   forms, the skin's public headers <- app
# The application reaches the engine through the skin object alone: of the
# skin it includes only the headers listed in APP_SKIN_HEADERS.

cmake_minimum_required(VERSION 3.25)

set(LAYERS win32 assets forms skin/core skin/frame skin/controls skin/items skin/engine app)
set(ALLOWED_win32 win32)
set(ALLOWED_assets assets)
set(ALLOWED_forms win32 assets forms)
set(ALLOWED_skin/core win32 assets skin/core)
set(ALLOWED_skin/frame win32 assets skin/core skin/frame)
set(ALLOWED_skin/controls win32 assets skin/core skin/controls)
set(ALLOWED_skin/items win32 assets skin/core skin/frame skin/controls skin/items)
set(ALLOWED_skin/engine win32 assets skin/core skin/frame skin/controls skin/items skin/engine)
set(ALLOWED_app win32 assets forms app)
set(APP_SKIN_HEADERS
  skin/core/skin_manager.h         # the skin object and its operations
  skin/core/drawing_resources.h    # InitDrawingResources, run by start-up
  skin/engine/skin_objects.h)      # CreateSkinObjects, ReleaseSkinObjects

# The layer a path inside the repository belongs to, or "" for none.
function(layer_of path out)
  set(found "")
  foreach(layer IN LISTS LAYERS)
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${layer}/")
      set(found "${layer}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(violations 0)
foreach(layer IN LISTS LAYERS)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp" "${SOURCE_DIR}/${layer}/*.in")
  foreach(file IN LISTS files)
    layer_of("${file}" own)
    if(NOT own STREQUAL layer)
      continue()  # a file of a deeper layer folder, checked as that layer
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      layer_of("${header}" target)
      if(target STREQUAL "")
        continue()  # not a header of ours by layer (generated version.h, say)
      endif()
      set(allowed FALSE)
      if(target IN_LIST ALLOWED_${own})
        set(allowed TRUE)
      elseif(own STREQUAL "app" AND header IN_LIST APP_SKIN_HEADERS)
        set(allowed TRUE)
      endif()
      if(NOT allowed)
        message("${file} (${own}) includes ${header} (${target})")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) reach a layer that is not below")
endif()
message("every include looks down")
