#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (preset "fuzz", its own
# build directory, so the main build stays gcc) and runs each for
# FUZZ_SECONDS seconds (default 6) from the seeds in tests/corpus and assets/.
# New inputs go to build/fuzz/corpus, crashes to build/fuzz/findings; a
# finding fails the run: copy it into tests/corpus/<kind>/ once fixed.
# Without clang++-14 it says so and succeeds.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++-14 >/dev/null 2>&1; then
  echo "fuzz: clang++-14 is not installed; the fuzz targets are skipped"
  exit 0
fi
seconds=${FUZZ_SECONDS:-6}
jobs=$(nproc 2>/dev/null || echo 2)
targets=(SaveFileFuzz SaveRecoveryFuzz AssetsFuzz ContentFuzz ModelFuzz ReplayFuzz)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]}"

out=build/fuzz
mkdir -p "$out/findings"
seeds_of() {
  case "$1" in
    SaveFileFuzz | SaveRecoveryFuzz) echo tests/corpus/save ;;
    AssetsFuzz) echo "$out/seeds/assets" ;;
    ContentFuzz) echo tests/corpus/scene tests/corpus/templates assets/scene assets/templates ;;
    ModelFuzz) echo tests/corpus/models assets/models ;;
    ReplayFuzz) echo tests/corpus/replay ;;
  esac
}
# The data-asset target takes a selector byte and then a file: seed it with the shipped files.
mkdir -p "$out/seeds/assets"
i=0
for f in GameData LevelDataSO BaggageSO AISO ParticleSO JokerData/BackJokerDataSO JokerData/HintJokerDataSO \
         JokerData/ShuffleJokerDataSO JokerData/TimeJokerDataSO; do
  { printf "\\x$(printf %02x $i)"; cat "assets/data/$f.json"; } > "$out/seeds/assets/$i"
  i=$((i + 1))
done

failed=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  seeds=()
  for d in $(seeds_of "$t"); do [ -d "$d" ] && seeds+=("$d"); done
  echo "fuzz: $t for ${seconds} s"
  if ! "$out/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$out/findings/$t-" "$out/corpus/$t" "${seeds[@]}" \
      >"$out/$t.log" 2>&1; then
    echo "fuzz: $t found a problem (log: $out/$t.log, input: $(ls -t "$out/findings/$t-"* 2>/dev/null | head -1))"
    tail -n 30 "$out/$t.log"
    failed=1
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$out/$t.log" | tr '\n' ' ' || true
    echo
  fi
done
exit "$failed"
