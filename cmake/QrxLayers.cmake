# The include check: no source below QRX_LAYER_ROOT includes one of a higher floor.
#   cmake -DQRX_LAYER_ROOT=<src folder> -P QrxLayers.cmake
# Every *.cpp and *.h gets the floor of the longest entry of the table its path (relative to the
# root) begins with, so a new file is covered by its folder; a file that matches no entry fails the
# check until its folder is given a floor here (and in docs/architecture.md). A quoted include is
# looked up beside the including file first, then below the root; one found in neither place is not
# ours (moc output, generated headers) and is skipped.

if(NOT QRX_LAYER_ROOT OR NOT IS_DIRECTORY "${QRX_LAYER_ROOT}")
  message(FATAL_ERROR "QrxLayers.cmake: QRX_LAYER_ROOT must name the source folder")
endif()
get_filename_component(root "${QRX_LAYER_ROOT}" REALPATH)

# prefix=floor. A lower floor never includes a higher one; a floor includes its own freely.
set(QRX_FLOOR_TABLE
  "platform/=0"
  "protocol/codec/=0"
  "app/=1"
  "protocol/=2"
  "controls/=2"
  "shell/=3"
  "pages/=4"
  "launcher/=4"
  "shell/formmain.=5"
  "launcher/formautorun.=5"
  "startup/=6"
  "main.cpp=7")
set(QRX_FLOOR_NAMES
  "platform"
  "app foundation"
  "protocol and controls"
  "shell"
  "pages and launcher pages"
  "wizard window and launcher window"
  "start-up composition"
  "main")

# floor_of(<rel path> <out var>): the floor number, or -1 when no entry matches.
function(floor_of rel out)
  set(best -1)
  set(best_len -1)
  foreach(entry ${QRX_FLOOR_TABLE})
    string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${entry}")
    set(prefix "${CMAKE_MATCH_1}")
    set(floor "${CMAKE_MATCH_2}")
    string(LENGTH "${prefix}" len)
    string(SUBSTRING "${rel}" 0 ${len} head)
    if(head STREQUAL prefix AND len GREATER best_len)
      set(best ${floor})
      set(best_len ${len})
    endif()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

function(floor_name floor out)
  list(GET QRX_FLOOR_NAMES ${floor} name)
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.cpp" "${root}/*.h")
list(SORT files)
set(problems "")
foreach(rel ${files})
  floor_of("${rel}" floor)
  if(floor LESS 0)
    list(APPEND problems "${rel} lies in a folder without a floor")
    continue()
  endif()
  get_filename_component(dir "${rel}" DIRECTORY)
  file(STRINGS "${root}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(inc "${CMAKE_MATCH_1}")
    if(dir AND EXISTS "${root}/${dir}/${inc}")
      get_filename_component(target "${root}/${dir}/${inc}" REALPATH)
    elseif(EXISTS "${root}/${inc}")
      get_filename_component(target "${root}/${inc}" REALPATH)
    else()
      continue()
    endif()
    file(RELATIVE_PATH target_rel "${root}" "${target}")
    floor_of("${target_rel}" target_floor)
    if(target_floor GREATER floor)
      floor_name(${floor} low)
      floor_name(${target_floor} high)
      list(APPEND problems "${rel} (${low}) includes ${target_rel} (${high})")
    endif()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "A lower floor includes a higher one (${count}); see docs/architecture.md:\n  ${text}")
endif()
