# The browser edition's folder of static files: index.html, the module (quoxle.js and
# quoxle.wasm) and the packed resources (quoxle.data), in ${CMAKE_BINARY_DIR}/site.
set(QUOXLE_WEB_ASSETS "" CACHE PATH "The game's built resources (a desktop build's assets folder)")
if(NOT EXISTS "${QUOXLE_WEB_ASSETS}/Localisation")
  message(FATAL_ERROR "QUOXLE_WEB_ASSETS (${QUOXLE_WEB_ASSETS}) holds no built resources")
endif()
set(site ${CMAKE_BINARY_DIR}/site)
set(engine_web ${PROJECT_SOURCE_DIR}/src/engine/web)
set_target_properties(quoxle PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
target_compile_definitions(quoxle PRIVATE QUOXLE_ASSETS_DIR="/assets")
target_link_options(quoxle PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=128MB
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # The page starts the game with its own arguments, once the player data is read in.
  -sEXPORTED_RUNTIME_METHODS=callMain
  -sINVOKE_RUN=0
  --js-library ${engine_web}/http.js
  --pre-js ${engine_web}/persistent-files.js
  "SHELL:--preload-file ${QUOXLE_WEB_ASSETS}@/assets")
set_property(TARGET quoxle APPEND PROPERTY LINK_DEPENDS
  ${engine_web}/http.js ${engine_web}/persistent-files.js)
add_custom_command(TARGET quoxle POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${site}/index.html)
