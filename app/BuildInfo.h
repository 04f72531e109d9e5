// Facts of the build the executable carries: the commit it was made from (written at build
// time by cmake/BuildCommit.cmake; "unknown" outside git, with "-modified" after it when the
// tree had uncommitted changes).
#pragma once

namespace ss {

const char* BuildCommit();

}  // namespace ss
