# Packs one help book folder into the zip the help viewer opens: every file of the folder at the
# archive's root (sub-folders keep their relative paths), with fixed times so that the same pages
# always give the same archive.
#   cmake -DBOOK_DIR=<folder> -DBOOK_ZIP=<file.zip> -P packbook.cmake
cmake_minimum_required(VERSION 3.16)
if(NOT BOOK_DIR OR NOT BOOK_ZIP)
  message(FATAL_ERROR "packbook: BOOK_DIR and BOOK_ZIP are required")
endif()
get_filename_component(book_name ${BOOK_DIR} NAME)
file(GLOB_RECURSE files RELATIVE ${BOOK_DIR} ${BOOK_DIR}/*)
list(SORT files)
# The viewer finds the book through its project file at the archive's root.
if(NOT "${book_name}.hhp" IN_LIST files)
  message(FATAL_ERROR "packbook: ${BOOK_DIR} has no project file ${book_name}.hhp")
endif()
get_filename_component(zip_dir ${BOOK_ZIP} DIRECTORY)
file(MAKE_DIRECTORY ${zip_dir})
# Written beside the result and renamed, so a failed pack never leaves half a book behind.
set(partial ${BOOK_ZIP}.partial)
file(REMOVE ${partial})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${partial} --format=zip "--mtime=2026-01-01 00:00:00 UTC" -- ${files}
  WORKING_DIRECTORY ${BOOK_DIR}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${partial})
  message(FATAL_ERROR "packbook: packing ${BOOK_DIR} failed (${rc})")
endif()
file(RENAME ${partial} ${BOOK_ZIP})
