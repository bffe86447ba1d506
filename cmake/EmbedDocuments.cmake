# The game's embedded documents: each file becomes a generated C++ source defining one function of
# EmbeddedDocuments (data/EmbeddedDocuments.h) that returns the file's bytes, so the game never reads the
# source tree.
#
# Included: korvane_embed_documents(<target> <folder> <file>:<function>...) adds the generation steps.
# Script mode (cmake -DINPUT=... -DOUTPUT=... -DFUNCTION=... -P EmbedDocuments.cmake) writes one source.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" hex HEX)
  # 16 bytes (32 hexadecimal digits) a line, then each pair as a byte.
  string(REGEX REPLACE "(................................)" "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(WRITE "${OUTPUT}"
    "// Generated from ${INPUT}; do not edit.\n"
    "#include \"data/EmbeddedDocuments.h\"\n\n"
    "namespace {\n"
    "// A trailing zero keeps the array non-empty for an empty file; it is not part of the document.\n"
    "constexpr unsigned char kBytes[] = {\n${bytes}0x00};\n"
    "}  // namespace\n\n"
    "std::string_view EmbeddedDocuments::${FUNCTION}() {\n"
    "    return {reinterpret_cast<const char*>(kBytes), sizeof(kBytes) - 1};\n"
    "}\n")
  return()
endif()

function(korvane_embed_documents target folder)
  foreach(entry IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 function)
    set(input "${CMAKE_SOURCE_DIR}/${folder}/${file}")
    set(output "${CMAKE_BINARY_DIR}/generated/${folder}/${function}.cpp")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" "-DINPUT=${input}" "-DOUTPUT=${output}" "-DFUNCTION=${function}"
              -P "${CMAKE_SOURCE_DIR}/cmake/EmbedDocuments.cmake"
      DEPENDS "${input}" "${CMAKE_SOURCE_DIR}/cmake/EmbedDocuments.cmake"
      COMMENT "Embedding ${folder}/${file}"
      VERBATIM)
    target_sources(${target} PRIVATE "${output}")
  endforeach()
endfunction()
