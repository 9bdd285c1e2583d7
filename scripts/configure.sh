# Sourced by scripts/test and scripts/run: configures a build folder in the
# one form both README commands build, which is also the form CI builds, so
# that what a person runs is what CI has checked.
#
#   corvan_configure BUILD_DIR [more CMake arguments...]
#
# By default: each target's files compiled in batches (unity), without debug
# information, at -O1. CORVAN_DEV_BUILD=1 gives the day-to-day form instead:
# one translation unit per file (a missing include shows at once), debug
# information, -O2. CORVAN_BUILD_TYPE (default RelWithDebInfo) and
# CORVAN_CMAKE_ARGS (appended last, so they win) still apply.
corvan_configure() {
  local build_dir=$1
  shift
  local form
  if [ "${CORVAN_DEV_BUILD:-}" = 1 ]; then
    form=(-DCORVAN_DEBUG_INFO=ON -DCORVAN_UNITY_BUILD=OFF -DCORVAN_LIGHT_OPTIMIZATION=OFF)
  else
    form=(-DCORVAN_DEBUG_INFO=OFF -DCORVAN_UNITY_BUILD=ON -DCORVAN_LIGHT_OPTIMIZATION=ON)
  fi
  # shellcheck disable=SC2086
  cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE="${CORVAN_BUILD_TYPE:-RelWithDebInfo}" \
    "${form[@]}" "$@" ${CORVAN_CMAKE_ARGS:-}
}
