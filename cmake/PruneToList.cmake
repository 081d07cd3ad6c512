# cmake -DFOLDER=DIR -DLIST=FILE -P PruneToList.cmake
# Removes every file under DIR that the list (one path a line, relative to DIR) does not name,
# and the folders left empty: a build output folder that is copied file by file then holds what
# the sources make now, not also what they made before a file was removed.
if(NOT DEFINED FOLDER OR NOT DEFINED LIST)
  message(FATAL_ERROR "PruneToList.cmake needs -DFOLDER=DIR -DLIST=FILE")
endif()
file(STRINGS "${LIST}" kept)
file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE "${FOLDER}" "${FOLDER}/*")
foreach(file IN LISTS present)
  list(FIND kept "${file}" index)
  if(index EQUAL -1)
    message(STATUS "Removing ${FOLDER}/${file}, which no source makes any more")
    file(REMOVE "${FOLDER}/${file}")
  endif()
endforeach()
# Deepest first, so that a folder whose folders were all emptied goes too.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${FOLDER}/*")
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(GLOB entries "${folder}/*")
    if(NOT entries)
      file(REMOVE_RECURSE "${folder}")
    endif()
  endif()
endforeach()
