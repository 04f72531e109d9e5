# Writes the commit the build is made from into a C++ source (OUT), rewriting it only when the
# commit changes, so a rebuild at the same commit compiles nothing. A tree outside git (an
# unpacked source archive) says "unknown" unless SPRINGSHOT_COMMIT gives the commit.
#
#   cmake -DSOURCE_DIR=... -DOUT=... [-DSPRINGSHOT_COMMIT=...] -P BuildCommit.cmake
set(commit "${SPRINGSHOT_COMMIT}")
if(commit STREQUAL "")
  find_program(GIT git)
  if(GIT)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(failed)
      set(commit "")
    else()
      # Uncommitted changes to tracked files.
      execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes ERROR_QUIET)
      if(NOT changes STREQUAL "")
        string(APPEND commit "-modified")
      endif()
    endif()
  endif()
endif()
if(commit STREQUAL "")
  set(commit "unknown")
endif()
set(text "// Written by cmake/BuildCommit.cmake at build time.\n#include \"BuildInfo.h\"\n\nconst char* ss::BuildCommit() {\n  return \"${commit}\";\n}\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
