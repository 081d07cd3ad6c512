# The browser edition's platform: the static libraries scripts/web/build-libs made from Debian's
# source packages in QUOXLE_WEB_PREFIX, and what emscripten brings itself (OpenAL over WebAudio,
# fetch, the IndexedDB file system), as imported targets the engine links.
set(QUOXLE_WEB_PREFIX "" CACHE PATH "Where scripts/web/build-libs put the web libraries")
if(NOT EXISTS "${QUOXLE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "QUOXLE_WEB_PREFIX (${QUOXLE_WEB_PREFIX}) holds no web libraries: run scripts/web/build-libs")
endif()

# quoxle_web_library(target LIBS...): the static libraries, in link order, under one name.
function(quoxle_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib IN LISTS ARGN)
    list(APPEND files "${QUOXLE_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${QUOXLE_WEB_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

quoxle_web_library(Web::nlohmann_json)
quoxle_web_library(CLI11::CLI11)
quoxle_web_library(Web::SDL2 SDL2)
set_property(TARGET Web::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${QUOXLE_WEB_PREFIX}/include/SDL2")
set_property(TARGET Web::SDL2 APPEND PROPERTY INTERFACE_LINK_LIBRARIES "-lGL")
quoxle_web_library(Web::SDL2_image SDL2_image png16 z)
quoxle_web_library(Web::vorbisfile vorbis ogg)
quoxle_web_library(Web::sqlite3 sqlite3)
quoxle_web_library(Web::crypto crypto)
add_library(Web::openal INTERFACE IMPORTED GLOBAL)
set_target_properties(Web::openal PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
add_library(Web::fetch INTERFACE IMPORTED GLOBAL)
set_target_properties(Web::fetch PROPERTIES INTERFACE_LINK_OPTIONS "-sFETCH=1")

# The game's own code throws and catches; emscripten turns exceptions off unless told.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# emscripten's libc++ lacks what some standard headers promise; src/engine/web/compat fills it.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/engine/web/compat)
