#!/usr/bin/env bash
# Runs the unit tests built to WebAssembly (solmea-tests.js) under node,
# leaving out those that need what node's WebAssembly has not: threads,
# the window with its font, child processes, /proc/self/exe, the native file
# system's faults (a full disk, a folder that cannot be written), and
# GoogleTest's capture of the standard error stream (the streams are node's
# own, not descriptors that can be redirected), which the log checks of the
# stores and boards use.
#
# usage: web/unit-tests.sh [BUILD_WEB_DIR] [GTEST ARGS...]
set -euo pipefail

dir=${1:-build-web}
shift || true
left_out=(
  'AssetDir.ThisExecutableIsTheTestProgram'
  'MainThreadQueue.OtherThreadsMayPost'
  'BackgroundFlushTest.*'
  'WindowFrames.*'
  'OneFrame.*'
  'BannerRoom.*'
  'Log.TheSinkSeesEachLineThatPassesTheThresholdWithItsLevel'
  'AtomicFileTest.ReadWholeFileRefusesFifosAndDevicesWithoutWaiting'
  'DesktopLinkLauncher.HandsTheAddressOverAsOneArgumentWithoutAShell'
  'DesktopNotifications.RegistersOneTimerWithTitleAndMessageAsSingleArguments'
  '*DiskFull*'
  '*UnusableFolder*'
  'SaveStoreTest.AFolderInPlaceOfThePreviousCopyIsSetAsideSoFlushesWork'
  'Damage/*'
  'PlainPrefsTest.BothCopiesDamagedMeansDefaults'
  'ScoreTest.NumberBoardsRebuildScoresOrWarn'
  'ScoreTest.TimeBoardsReadTickCounts'
  'RankingBoards.UnknownIdsAreReportedWithTheRange'
  'RankingBoards.TheFirstSharedClassNameIsReported'
)
filter="-$(IFS=:; echo "${left_out[*]}")"
exec node "$dir/solmea-tests.js" --gtest_filter="$filter" "$@"
