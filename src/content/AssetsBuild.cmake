# Builds every runtime resource into QUOXLE_ASSETS_BUILD_DIR: atlases rendered from the SVG
# sources, the bitmap font, the synthesised clips and a copy of the text resources. Each output
# depends on its own sources only, so an edit re-renders just what it touches.
set(QUOXLE_ASSETS_BUILD_DIR ${CMAKE_BINARY_DIR}/assets CACHE INTERNAL "Runtime resources")
set(assets_src ${PROJECT_SOURCE_DIR}/assets)
set(assets_out ${QUOXLE_ASSETS_BUILD_DIR})
set(assets_outputs "")

# Atlases: one folder of SVG files per atlas, each file one element named after it.
file(GLOB atlas_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${assets_src}/art/*)
foreach(dir IN LISTS atlas_dirs)
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(atlas ${dir} NAME)
  file(GLOB svgs CONFIGURE_DEPENDS ${dir}/*.svg)
  if(NOT svgs)
    continue()
  endif()
  foreach(scale 1 2)
    set(base ${assets_out}/Atlases/${atlas})
    if(scale EQUAL 2)
      set(base ${base}_Scale2)
    endif()
    add_custom_command(OUTPUT ${base}.png ${base}.json
      COMMAND quoxle-atlas-pack --scale ${scale} --out ${base} ${svgs}
      DEPENDS quoxle-atlas-pack ${svgs}
      COMMENT "Packing atlas ${atlas} at scale ${scale}" VERBATIM)
    list(APPEND assets_outputs ${base}.png ${base}.json)
  endforeach()
endforeach()

# Tutorial picture sequences: one scene description per atlas, animated by our own tool with
# the sprites of the art folder and a finger.
file(GLOB tutorial_scenes CONFIGURE_DEPENDS ${assets_src}/tutorials/*.json)
set(tutorial_sprites "")
foreach(sprite Themes1/VehicleBG Themes1/VehicleOverlay Themes1/PassengerBG
               Themes1/PassengerOverlay001 Themes1/PassengerOverlay002 UI/Popup_button UI/icon_hint)
  list(APPEND tutorial_sprites ${assets_src}/art/${sprite}.svg)
endforeach()
set(finger ${assets_src}/tutorials/finger.svg)
foreach(scene IN LISTS tutorial_scenes)
  get_filename_component(atlas ${scene} NAME_WE)
  foreach(scale 1 2)
    set(base ${assets_out}/Atlases/${atlas})
    if(scale EQUAL 2)
      set(base ${base}_Scale2)
    endif()
    add_custom_command(OUTPUT ${base}.png ${base}.json
      COMMAND quoxle-tutorial-frames --scale ${scale} --out ${base} --art ${assets_src}/art
              --finger ${finger} ${scene}
      DEPENDS quoxle-tutorial-frames ${scene} ${finger} ${tutorial_sprites}
      COMMENT "Animating tutorial ${atlas} at scale ${scale}" VERBATIM)
    list(APPEND assets_outputs ${base}.png ${base}.json)
  endforeach()
endforeach()

# The bitmap font, from a free display font of the Debian fonts-dosis package.
set(QUOXLE_FONT_FILE /usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf
    CACHE FILEPATH "Vector font baked into the SignPaintersGothic bitmap font")
set(QUOXLE_FONT_SIZE 56 CACHE STRING "Em size of the bitmap font at scale 1, in pixels")
foreach(scale 1 2)
  set(base ${assets_out}/Fonts/SignPaintersGothic)
  if(scale EQUAL 2)
    set(base ${base}_Scale2)
  endif()
  add_custom_command(OUTPUT ${base}.png ${base}.json
    COMMAND quoxle-font-bake --font ${QUOXLE_FONT_FILE} --size ${QUOXLE_FONT_SIZE}
            --scale ${scale} --out ${base}
    DEPENDS quoxle-font-bake ${QUOXLE_FONT_FILE}
    COMMENT "Baking font SignPaintersGothic at scale ${scale}" VERBATIM)
  list(APPEND assets_outputs ${base}.png ${base}.json)
endforeach()

# Clips: assets/audio/Sounds/<name>.json -> Sounds/<name>.wav, Music/<name>.json -> .ogg.
foreach(kind Sounds Music)
  set(ext wav)
  if(kind STREQUAL "Music")
    set(ext ogg)
  endif()
  file(GLOB recipes CONFIGURE_DEPENDS ${assets_src}/audio/${kind}/*.json)
  foreach(recipe IN LISTS recipes)
    get_filename_component(clip ${recipe} NAME_WE)
    set(out "${assets_out}/${kind}/${clip}.${ext}")
    add_custom_command(OUTPUT "${out}"
      COMMAND quoxle-synth "${recipe}" "${out}"
      DEPENDS quoxle-synth "${recipe}"
      COMMENT "Synthesising ${kind}/${clip}" VERBATIM)
    list(APPEND assets_outputs "${out}")
  endforeach()
endforeach()

# Text resources as they stand: levels, languages, particles.
file(GLOB_RECURSE text_resources CONFIGURE_DEPENDS
     ${assets_src}/Levels/* ${assets_src}/Localisation/* ${assets_src}/Particles/*)
foreach(file IN LISTS text_resources)
  file(RELATIVE_PATH rel ${assets_src} ${file})
  add_custom_command(OUTPUT ${assets_out}/${rel}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${assets_out}/${rel}
    DEPENDS ${file} VERBATIM)
  list(APPEND assets_outputs ${assets_out}/${rel})
endforeach()

# What the build makes and nothing else: files of removed sources are taken out of the folder
# (and so out of what is installed and packaged from it).
set(assets_list ${CMAKE_BINARY_DIR}/assets-outputs.txt)
set(assets_relative "")
foreach(out IN LISTS assets_outputs)
  file(RELATIVE_PATH rel ${assets_out} ${out})
  list(APPEND assets_relative ${rel})
endforeach()
list(JOIN assets_relative "\n" assets_lines)
file(WRITE ${assets_list}.new "${assets_lines}\n")
file(COPY_FILE ${assets_list}.new ${assets_list} ONLY_IF_DIFFERENT)
add_custom_target(quoxle_assets ALL
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${assets_out} -DLIST=${assets_list}
          -P ${PROJECT_SOURCE_DIR}/cmake/PruneToList.cmake
  DEPENDS ${assets_outputs} VERBATIM)

# Contact sheets of every atlas: cmake --build <dir> --target quoxle_contact_sheets
set(sheets "")
foreach(out IN LISTS assets_outputs)
  if(out MATCHES "/(Atlases|Fonts)/([^/]+)\\.json$")
    set(sheet ${CMAKE_BINARY_DIR}/contact-sheets/${CMAKE_MATCH_2}.png)
    add_custom_command(OUTPUT ${sheet}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/contact-sheets
      COMMAND quoxle-contact-sheet ${out} ${sheet}
      DEPENDS quoxle-contact-sheet ${out} VERBATIM)
    list(APPEND sheets ${sheet})
  endif()
endforeach()
add_custom_target(quoxle_contact_sheets DEPENDS ${sheets})
