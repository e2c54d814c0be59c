# The alphabetic modules' build: a module is a folder of its own under ocr/alpha holding its record,
# its stages, its trained classifier file and a CMakeLists.txt of one call:
#
#   lorimel_alpha_module(NAME <name> FRAME <frame target>
#     SOURCES <its sources, and its headers that have no source of their own>
#     CLASSIFIER <its classifier files, in the folder>
#     WORD_ENCODING <the code page its word files are written in, or utf-16>
#     WORD_FORMAT <english for the English layout with its masks; by default as WORD_ENCODING says>
#     WORDS "<language> words|roots <source> <builder options>" ...)
#
# Its sources are built into its frame's target, its classifier file is embedded with the frame's
# (lorimel_embed_classifier_files), and each word file, named by its language's row
# (ocr/core/LanguageRows.h), is built from its source into the resources by
# tools/build_word_dictionary.py; a language whose source is missing gets no file, and its language
# data then fails to load (tools/deps.sh installs every source). The frame's umbrella target <frame>_word_lists builds the word files of all its
# modules.

set(LORIMEL_LANGUAGE_ROWS "${PROJECT_SOURCE_DIR}/ocr/core/LanguageRows.h")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${LORIMEL_LANGUAGE_ROWS}")

# The word file (kind words) or root-word list (kind roots) of a language's row.
function(lorimel_language_word_file language kind out)
  file(STRINGS "${LORIMEL_LANGUAGE_ROWS}" row REGEX "^ *{${language}, ")
  if(NOT row MATCHES "^ *{${language}, [^,]+, -?[0-9]+, (\"[^\"]*\"|nullptr), (\"[^\"]*\"|nullptr), ")
    message(FATAL_ERROR "ocr/core/LanguageRows.h has no row for ${language}")
  endif()
  if(kind STREQUAL "words")
    set(file "${CMAKE_MATCH_1}")
  elseif(kind STREQUAL "roots")
    set(file "${CMAKE_MATCH_2}")
  else()
    message(FATAL_ERROR "a word list is of kind words or roots, not ${kind}")
  endif()
  if(file STREQUAL "nullptr")
    message(FATAL_ERROR "the row of ${language} names no ${kind} file")
  endif()
  string(REPLACE "\"" "" file "${file}")
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

function(lorimel_alpha_module)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;FRAME;WORD_ENCODING;WORD_FORMAT" "SOURCES;CLASSIFIER;WORDS")
  target_sources(${arg_FRAME} PRIVATE ${arg_SOURCES})
  foreach(file IN LISTS arg_CLASSIFIER)
    set(classifier "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    if(EXISTS "${classifier}")
      set_property(TARGET ${arg_FRAME} APPEND PROPERTY LORIMEL_CLASSIFIER_FILES "${classifier}")
    else()
      # A new module before its first training: it reads nothing until the builder has written its
      # file, and the folder's change brings the file in.
      message(STATUS "${arg_NAME} has no ${file} yet (tools/frame1_classifier/regenerate.sh)")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endforeach()
  # Code-page word files or UTF-16 ones.
  if(arg_WORD_FORMAT STREQUAL "english")
    set(format english)
    set(encoding)
  elseif(arg_WORD_ENCODING STREQUAL "utf-16")
    set(format utf16)
    set(encoding)
  else()
    set(format eightbit)
    set(encoding --encoding ${arg_WORD_ENCODING})
  endif()
  set(builder "${PROJECT_SOURCE_DIR}/tools/build_word_dictionary.py")
  # The builder imports its Finnish forms from a module of its own.
  set(finnish_forms "${PROJECT_SOURCE_DIR}/tools/finnish_word_forms.py")
  # The builder folds the words by the rows the engine's look-ups fold with.
  set(small_letter_rows "${PROJECT_SOURCE_DIR}/ocr/core/SmallLetterRows.h")
  set(outputs)
  foreach(entry IN LISTS arg_WORDS)
    separate_arguments(options UNIX_COMMAND "${entry}")
    list(POP_FRONT options language kind source)
    lorimel_language_word_file(${language} ${kind} file)
    if(EXISTS "${source}")
      set(output "${LORIMEL_RESOURCES_DIR}/${file}")
      add_custom_command(OUTPUT "${output}"
        COMMAND ${LORIMEL_PYTHON3} "${builder}" ${format} "${output}" "${source}" ${encoding} ${options}
        DEPENDS "${builder}" "${finnish_forms}" "${small_letter_rows}" "${source}"
        COMMENT "Building the word list ${file}"
        VERBATIM)
      list(APPEND outputs "${output}")
    endif()
  endforeach()
  # A custom command's output is built only by a target of its own folder.
  add_custom_target(${arg_NAME}_word_lists DEPENDS ${outputs})
  add_dependencies(${arg_FRAME}_word_lists ${arg_NAME}_word_lists)
endfunction()

# The folders of the modules a frame's table names: its rows include ocr/alpha/<folder>/<Name>Module.h,
# and a folder may hold several modules.
function(lorimel_alpha_module_folders table out)
  file(STRINGS "${table}" includes REGEX "^#include \"ocr/alpha/[a-z0-9_-]+/[A-Za-z]+Module\\.h\"$")
  set(folders)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"ocr/alpha/([a-z0-9_-]+)/.*$" "\\1" folder "${line}")
    list(APPEND folders "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# One C++ source that answers each classifier file of the frame's modules by its path below
# ocr/alpha, the name the module's record gives, through the function the frame's header declares
# (each frame its own, so that both frames link into one program).
function(lorimel_embed_classifier_files frame header function)
  get_target_property(files ${frame} LORIMEL_CLASSIFIER_FILES)
  if(NOT files)
    set(files "")
  endif()
  string(REPLACE ";" "|" file_argument "${files}")
  set(embedded "${CMAKE_CURRENT_BINARY_DIR}/EmbeddedClassifierFiles.cpp")
  add_custom_command(OUTPUT "${embedded}"
    COMMAND ${CMAKE_COMMAND} "-DFILES=${file_argument}" "-DROOT=${PROJECT_SOURCE_DIR}/ocr/alpha" -DOUTPUT=${embedded}
      -DHEADER=${header} -DFUNCTION=${function} -P "${PROJECT_SOURCE_DIR}/ocr/alpha/EmbedClassifierFiles.cmake"
    DEPENDS ${files} "${PROJECT_SOURCE_DIR}/ocr/alpha/EmbedClassifierFiles.cmake"
    COMMENT "Embedding the classifier files of ${frame}"
    VERBATIM)
  target_sources(${frame} PRIVATE "${embedded}")
endfunction()
