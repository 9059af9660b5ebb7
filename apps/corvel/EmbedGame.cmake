# Writes OUT, a C++ source defining corvel::minimalGameFiles(): every file under GAME_DIR as
# its path relative to GAME_DIR and its bytes, so `corvel new` carries the one copy of the game.
file(GLOB_RECURSE files RELATIVE "${GAME_DIR}" "${GAME_DIR}/*")
list(SORT files)
set(entries "")
foreach(file IN LISTS files)
  file(READ "${GAME_DIR}/${file}" hex HEX)
  if(hex STREQUAL "")
    string(APPEND entries "        {\"${file}\", {}},\n")
    continue()
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(MAKE_C_IDENTIFIER "${file}" id)
  string(APPEND arrays "constexpr char k_${id}[] = {${bytes}};\n")
  string(APPEND entries "        {\"${file}\", {k_${id}, sizeof k_${id}}},\n")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from games/minimal by EmbedGame.cmake.
#include \"MinimalGame.hpp\"

namespace corvel {

namespace {

${arrays}
}  // namespace

std::span<const EmbeddedFile> minimalGameFiles() {
    static const EmbeddedFile files[] = {
${entries}    };
    return files;
}

}  // namespace corvel
")
# Unchanged content keeps its timestamp, so nothing is rebuilt for it.
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
