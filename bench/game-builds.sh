# Sourced by the benchmarks that run the game of one or more build folders
# (bench/memory.sh, bench/window-idle.sh), with $root the repository; it
# brings solmea_install_missing (scripts/install-missing.sh) along.
#
#   game_builds ARGS...       sets $builds to the folders named, or to the
#                             repository's build/ when none is; ends the
#                             script if one holds no game
#   $work                     a folder for the runs' files, removed at exit
#                             after each function named in $at_exit (a
#                             benchmark's way of stopping what still runs)
#   new_data_dir              prints a new data folder in $work: a new player
#   by_turns RUNS FN ARGS...  runs `FN BUILD ARGS...` RUNS times for each
#                             build, the builds by turns so that their
#                             figures meet the same load on the machine;
#                             figures[BUILD] gathers what each run printed,
#                             a space after each
source "$root/scripts/install-missing.sh"

game_builds() {
  builds=("$@")
  [[ ${#builds[@]} -gt 0 ]] || builds=("$root/build")
  local build
  for build in "${builds[@]}"; do
    [[ -x "$build/solmea" ]] || { echo "$(basename "$0"): no $build/solmea" >&2; exit 1; }
  done
}

work="$(mktemp -d)"
at_exit=()
remove_work() {
  local step
  for step in "${at_exit[@]}"; do "$step"; done
  rm -rf "$work"
}
trap remove_work EXIT

new_data_dir() { mktemp -d "$work/data.XXXXXX"; }

by_turns() {
  local runs=$1 run_one=$2 run build
  shift 2
  declare -gA figures=()
  for ((run = 0; run < runs; ++run)); do
    for build in "${builds[@]}"; do
      figures[$build]+="$("$run_one" "$build" "$@") "
    done
  done
}
