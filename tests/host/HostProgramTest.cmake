# Runs zerithol-host: refused arguments and input lines end it with 2 before the game loads; a
# short run with scripted input writes the screenshot and the gallery and stops at the quit line;
# windows at rest are captured by tag; a wait that times out and a tap path naming no node end it
# with 3.
set(work ${WORK_DIR})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

function(expect_exit code)
  execute_process(COMMAND ${HOST} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${work} TIMEOUT 60)
  if(NOT rc EQUAL code)
    message(FATAL_ERROR "zerithol-host ${ARGN}: exit ${rc}, expected ${code}\n${out}\n${err}")
  endif()
  set(last_out "${out}" PARENT_SCOPE)
endfunction()

file(WRITE ${work}/short.txt "at 0 tap 10\n")
file(WRITE ${work}/unknown.txt "at 0 jump\n")
file(WRITE ${work}/unsafe.txt "at 0 screenshot ../outside\n")
file(WRITE ${work}/quoted.txt "at 0 type \"unterminated\n")
expect_exit(2 --size 0x10)
expect_exit(2 --frames 3 --seconds 1)
expect_exit(2 --no-such-option)
foreach(bad short unknown unsafe quoted)
  expect_exit(2 --data ${work}/data --input ${work}/${bad}.txt)
endforeach()

file(WRITE ${work}/input.txt "# comment\nat 0 screenshot first\nat 0.05 type \"hi \\\"there\\\"\"\nat 0.05 return\nat 0.1 background\nat 0.1 foreground\nat 0.2 quit\n")
expect_exit(0 --size 320x480 --resources ${RESOURCES} --data ${work}/data --frames 600
            --input ${work}/input.txt --out ${work}/out --seed 7)
if(NOT EXISTS ${work}/out/first.png)
  message(FATAL_ERROR "no screenshot written\n${last_out}")
endif()
if(NOT last_out MATCHES "host: stopped after [0-9]+ frames \\(exit\\)")
  message(FATAL_ERROR "the quit line did not end the run\n${last_out}")
endif()
file(READ ${work}/out/gallery.html gallery)
if(NOT gallery MATCHES "<img src=\"first.png\"")
  message(FATAL_ERROR "the gallery does not list the screenshot\n${gallery}")
endif()

# A window that comes to rest is captured by its tag: the splash, a window put on the UI node
# without a tag (-1), listed in the gallery with its class name.
file(WRITE ${work}/windows.txt "at 2 quit\n")
expect_exit(0 --resources ${RESOURCES} --data ${work}/data --frames 600 --input ${work}/windows.txt
            --out ${work}/out-windows)
if(NOT EXISTS ${work}/out-windows/windows/-1.png)
  message(FATAL_ERROR "the splash was not captured\n${last_out}")
endif()
file(READ ${work}/out-windows/gallery.html gallery)
if(NOT gallery MATCHES "<img src=\"windows/-1.png\"" OR NOT gallery MATCHES "WyWindow")
  message(FATAL_ERROR "the gallery does not list the splash\n${gallery}")
endif()

# A wait that times out and a path naming no node end the run with 3, naming the line.
file(WRITE ${work}/wait.txt "at 0 screenshot start\nat 0.1 wait window 999999 0.5\nat 2 quit\n")
file(WRITE ${work}/node.txt "# none\nat 0.1 tapnode 999999-1\nat 2 quit\n")
expect_exit(3 --size 320x480 --resources ${RESOURCES} --data ${work}/data --frames 600
            --input ${work}/wait.txt --out ${work}/out-wait)
if(NOT last_out MATCHES "wait.txt:2: at 0.1 wait window 999999 0.5: no window 999999 within 0.5 s")
  message(FATAL_ERROR "the time-out does not name its step\n${last_out}")
endif()
expect_exit(3 --size 320x480 --resources ${RESOURCES} --data ${work}/data --frames 600
            --input ${work}/node.txt --out ${work}/out-node)
if(NOT last_out MATCHES "node.txt:2: at 0.1 tapnode 999999-1: no node at 999999-1")
  message(FATAL_ERROR "the missing node is not named\n${last_out}")
endif()
