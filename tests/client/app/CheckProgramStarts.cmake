# Starts the program on the offscreen platform, lets it show its main window
# and write a picture of it, and checks that it quit cleanly (under the
# address sanitizer a leak fails the exit status).
#   -DPROGRAM=<Corvan> -DWORK_DIR=<folder>
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(picture "${WORK_DIR}/main-window.png")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" --screenshot "${picture}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors
                TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Corvan ended with ${status}:\n${output}\n${errors}")
endif()
if(NOT EXISTS "${picture}")
  message(FATAL_ERROR "Corvan wrote no picture of its main window:\n${errors}")
endif()
file(SIZE "${picture}" size)
if(size LESS 100)
  message(FATAL_ERROR "the picture of the main window is empty")
endif()
if(DEFINED ENV{CORVAN_SCREENSHOT_DIR})
  file(COPY_FILE "${picture}" "$ENV{CORVAN_SCREENSHOT_DIR}/Corvan-main-window.png")
endif()
message(STATUS "Corvan started, showed its main window and quit: ${errors}")
