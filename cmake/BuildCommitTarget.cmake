# Gives TARGET the commit the build is made from (ss::BuildCommit, BuildInfo.h): a source that
# cmake/BuildCommit.cmake writes from git at every build, rewriting it only when the commit
# changes.
function(springshot_build_commit target)
  set(source "${CMAKE_BINARY_DIR}/generated/BuildCommit.cpp")
  add_custom_target(springshot_build_commit
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT=${source}
            -DSPRINGSHOT_COMMIT=${SPRINGSHOT_COMMIT} -P ${CMAKE_SOURCE_DIR}/cmake/BuildCommit.cmake
    BYPRODUCTS "${source}"
    COMMENT "Reading the build's commit"
    VERBATIM)
  target_sources(${target} PRIVATE "${source}")
  add_dependencies(${target} springshot_build_commit)
endfunction()
