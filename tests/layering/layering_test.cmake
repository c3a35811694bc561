# The include check on small source trees: a tree that keeps its floors passes, and each kind of
# fault fails the check with a line naming the file and what it includes.
#   cmake -DCHECKER=<QrxLayers.cmake> -DWORK=<scratch folder> -P layering_test.cmake

set(failures "")

# write_tree(<folder> <path> <included...> [| <path> <included...>]...): one file per group, each
# holding a quoted include of every name after it.
function(write_tree dir)
  file(REMOVE_RECURSE "${dir}")
  set(path "")
  set(text "")
  foreach(item ${ARGN} "|")
    if(item STREQUAL "|")
      if(path)
        file(WRITE "${dir}/${path}" "${text}// end\n")
      endif()
      set(path "")
      set(text "")
    elseif(NOT path)
      set(path "${item}")
    else()
      string(APPEND text "#include \"${item}\"\n")
    endif()
  endforeach()
endfunction()

# expect(<case> <tree folder> <expected: PASS or a line the failure must hold>)
function(expect name dir wanted)
  execute_process(COMMAND ${CMAKE_COMMAND} -DQRX_LAYER_ROOT=${dir} -P ${CHECKER}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}${err}")
  if(wanted STREQUAL "PASS")
    if(NOT rc EQUAL 0)
      set(failures "${failures}\n${name}: refused a tree that keeps its floors: ${flat}" PARENT_SCOPE)
    endif()
  elseif(rc EQUAL 0)
    set(failures "${failures}\n${name}: passed, but should fail with '${wanted}'" PARENT_SCOPE)
  else()
    string(FIND "${flat}" "${wanted}" at)
    if(at LESS 0)
      set(failures "${failures}\n${name}: failed without '${wanted}': ${flat}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# A tree that keeps its floors: each floor includes its own and lower ones, the codec includes a
# neighbour by its bare name, and a name that is not a file of the tree (moc output) is skipped.
set(good
  main.cpp startup/startup.h |
  startup/startup.h startup/windows.h |
  startup/windows.h |
  startup/windows.cpp shell/formmain.h launcher/formautorun.h pages/formwpssurvey.h protocol/formudp.h |
  shell/formmain.h |
  shell/formmain.cpp launcher/framelicense.h pages/framepassword.h shell/framebase.h |
  launcher/formautorun.h |
  launcher/formautorun.cpp launcher/framewelcome.h shell/formres.h |
  launcher/framelicense.h |
  launcher/framewelcome.h shell/framebase.h |
  pages/formwpssurvey.h |
  pages/framepassword.h shell/framebase.h controls/imagebuttons.h pages/formwpssurvey.h |
  shell/framebase.h shell/formres.h controls/imagebuttons.h |
  shell/formres.h |
  controls/imagebuttons.h app/globalvar.h |
  protocol/formudp.h app/globalvar.h moc_formudp.cpp |
  app/globalvar.h protocol/codec/records.h platform/core/messages.h |
  protocol/codec/records.h records_impl.h |
  protocol/codec/records_impl.h |
  platform/core/messages.h)
write_tree("${WORK}/good" ${good})
expect("Floors kept" "${WORK}/good" PASS)

# Each fault added to the good tree.
set(cases
  "Platform includes the application"
  "platform/ui/dialogs.cpp > app/globalvar.h"
  "platform/ui/dialogs.cpp (platform) includes app/globalvar.h (app foundation)"

  "A new file of a folder is covered"
  "platform/core/brandnew.cpp > launcher/framelicense.h"
  "platform/core/brandnew.cpp (platform) includes launcher/framelicense.h (pages and launcher pages)"

  "The page base reaches up to a page"
  "shell/framebase.cpp > pages/framepassword.h"
  "shell/framebase.cpp (shell) includes pages/framepassword.h (pages and launcher pages)"

  "A page includes the wizard window"
  "pages/framesuccess.cpp > shell/formmain.h"
  "pages/framesuccess.cpp (pages and launcher pages) includes shell/formmain.h (wizard window and launcher window)"

  "The foundation builds the windows"
  "app/ui/startup.cpp > startup/windows.h"
  "app/ui/startup.cpp (app foundation) includes startup/windows.h (start-up composition)"

  "A path relative to the file is followed"
  "protocol/codec/frame.cpp > ../../app/globalvar.h"
  "protocol/codec/frame.cpp (platform) includes app/globalvar.h (app foundation)"

  "A folder without a floor"
  "wizard2/page.cpp > platform/core/messages.h"
  "wizard2/page.cpp lies in a folder without a floor")
list(LENGTH cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET cases ${i} name)
  list(GET cases ${j} fault)
  list(GET cases ${k} wanted)
  string(REPLACE " > " ";" fault "${fault}")
  string(MAKE_C_IDENTIFIER "${name}" folder)
  set(tree ${good} | ${fault})
  write_tree("${WORK}/${folder}" ${tree})
  expect("${name}" "${WORK}/${folder}" "${wanted}")
endforeach()

if(failures)
  message(FATAL_ERROR "The include check missed:${failures}")
endif()
message(STATUS "The include check passed the good tree and refused every fault")
