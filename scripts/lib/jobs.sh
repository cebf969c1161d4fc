# Sourced by the scripts: how many jobs their builds and test runs start.
# The CMake conventions decide, so that a user on a shared machine sets one
# limit for every script: CMAKE_BUILD_PARALLEL_LEVEL for cmake --build,
# CTEST_PARALLEL_LEVEL for ctest. Unset or empty, every core.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
